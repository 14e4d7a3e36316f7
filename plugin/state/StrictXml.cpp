/*
 * Parses a small subset of XML in one forward pass and either builds a tree of elements or gives
 * the first reason for refusing the text. The whole text is checked for size and encoding before
 * parsing starts, so the later steps can work byte by byte. Elements and their content are read by
 * two methods that call each other, with the depth limit bounding that recursion. They share one
 * read position, which moves forward except for two small rewinds in the declaration, and running
 * counts of elements and different names that cover the whole document.
 */
#include "StrictXml.h"

#include "WellFormedUtf8.h"

#include <algorithm>
#include <cstdint>

namespace velunor::xml
{
// Compares names exactly, letter case included. The pointer leads into the element's own list, so
// adding an attribute can invalidate it.
const Attribute* Element::attribute (std::string_view attributeName) const
{
    for (const auto& a : attributes)
        if (a.name == attributeName)
            return &a;
    return nullptr;
}

const char* describe (Refusal refusal)
{
    switch (refusal)
    {
        case Refusal::none: return "accepted";
        case Refusal::tooLarge: return "larger than the limit";
        case Refusal::notUtf8: return "not well-formed UTF-8";
        case Refusal::controlCharacter: return "a character XML does not allow (a control character, U+FFFE or U+FFFF)";
        case Refusal::declaration: return "a malformed or misplaced XML declaration";
        case Refusal::processingInstruction: return "a processing instruction";
        case Refusal::comment: return "a comment";
        case Refusal::cdata: return "a CDATA section";
        case Refusal::documentType: return "a document type or other declaration";
        case Refusal::badName: return "a malformed name";
        case Refusal::reservedName: return "a name reserved for XML";
        case Refusal::prefixedName: return "a prefixed name";
        case Refusal::badAttribute: return "a malformed attribute";
        case Refusal::duplicateAttribute: return "an attribute given twice";
        case Refusal::badReference: return "an unknown or malformed reference";
        case Refusal::text: return "text where none belongs";
        case Refusal::unbalanced: return "unbalanced tags";
        case Refusal::trailingContent: return "content after the root element";
        case Refusal::noRoot: return "no root element";
        case Refusal::tooDeep: return "elements nested too deep";
        case Refusal::tooManyElements: return "too many elements";
        case Refusal::tooManyAttributes: return "too many attributes on an element";
        case Refusal::tooManyNames: return "too many different names";
    }
    // The switch has no default, which lets a compiler warn when a new refusal lacks its text.
    // This line answers for a value outside the enumeration.
    return "refused";
}

namespace
{
// Counted in bytes and fixed here, unlike the limits the caller passes: a name of 128 bytes is
// taken and one of 129 is refused.
constexpr std::size_t longestName = 128;

bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isLetter (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit (char c) { return c >= '0' && c <= '9'; }
// Names are ASCII here, narrower than XML itself allows. A byte of a multi-byte character is no
// name character, so it ends the name.
bool isNameStart (char c) { return isLetter (c) || c == '_'; }
bool isNameChar (char c) { return isNameStart (c) || isDigit (c) || c == '-' || c == '.'; }

char lowerAscii (char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char> (c - 'A' + 'a') : c; }

bool equalsIgnoringCase (std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii (a[i]) != lowerAscii (b[i]))
            return false;
    return true;
}

// The characters XML 1.0 allows at all.
bool isXmlCharacter (std::uint32_t c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd)
           || (c >= 0x10000 && c <= 0x10ffff);
}

// Expects a character that isXmlCharacter has accepted, so neither surrogates nor values past
// U+10FFFF arrive here. U+20AC takes the three-byte branch: 0xe0 | 2, 0x80 | 0x02 and 0x80 | 0x2c
// give E2 82 AC.
void appendUtf8 (std::string& out, std::uint32_t c)
{
    if (c < 0x80)
        out += static_cast<char> (c);
    else if (c < 0x800)
    {
        out += static_cast<char> (0xc0 | (c >> 6));
        out += static_cast<char> (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char> (0xe0 | (c >> 12));
        out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char> (0x80 | (c & 0x3f));
    }
    else
    {
        out += static_cast<char> (0xf0 | (c >> 18));
        out += static_cast<char> (0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char> (0x80 | (c & 0x3f));
    }
}

class Parser
{
public:
    Parser (std::string_view textIn, const Limits& limitsIn) : text (textIn), limits (limitsIn) {}

    Reading run()
    {
        // The tree is built in a local element and moved out on success, so a refused document
        // never hands over a half-built tree.
        Reading reading;
        Element root;
        if (readDocument (root))
            reading.root = std::move (root);
        else
            reading.refusal = refusal;
        return reading;
    }

private:
    bool fail (Refusal why)
    {
        // A refusal already recorded stays. The constant false result lets a caller record the
        // reason and return in one statement.
        if (refusal == Refusal::none)
            refusal = why;
        return false;
    }

    bool atEnd() const { return position >= text.size(); }
    char current() const { return text[position]; }
    // Near the end substr gives a shorter view, which compares unequal, so no length test is
    // needed. It does need position to be no greater than the text's size, since substr throws
    // beyond that.
    bool lookingAt (std::string_view s) const { return text.substr (position, s.size()) == s; }

    // Tells whether it moved, for the places where white space is required and not merely allowed.
    bool skipSpace()
    {
        const auto start = position;
        while (! atEnd() && isSpace (current()))
            ++position;
        return position != start;
    }

    bool expect (std::string_view s, Refusal otherwise)
    {
        if (! lookingAt (s))
            return fail (otherwise);
        position += s.size();
        return true;
    }

    bool readDocument (Element& root)
    {
        // The size test comes first so that an oversized text is refused without scanning it.
        if (text.size() > limits.maxBytes)
            return fail (Refusal::tooLarge);
        if (! isWellFormedUtf8 (text))
            return fail (Refusal::notUtf8);
        // The only characters outside XML's that well-formed UTF-8 still holds (the
        // writer would escape them into references this reader refuses).
        if (text.find ("\xEF\xBF\xBE") != std::string_view::npos || text.find ("\xEF\xBF\xBF") != std::string_view::npos)
            return fail (Refusal::controlCharacter);

        // A declaration is taken at the very first byte and nowhere else. After even one leading
        // space it reaches readMarkupKind, which refuses it as misplaced.
        if (lookingAtDeclaration() && ! readDeclaration())
            return false;

        skipSpace();
        if (atEnd())
            return fail (Refusal::noRoot);
        if (current() != '<')
            return fail (Refusal::text);
        if (! readMarkupKind (true) || ! readElement (root, 1))
            return false;

        skipSpace();
        if (atEnd())
            return true;
        // Markup after the root is sorted first, so a trailing comment is reported as a comment,
        // while a second element or a stray end tag counts as trailing content.
        if (current() == '<')
            return readMarkupKind (false) && fail (Refusal::trailingContent);
        return fail (Refusal::trailingContent);
    }

    bool lookingAtDeclaration() const
    {
        // The character after the five matters: "<?xml-stylesheet" is a processing instruction,
        // not a declaration. The size test keeps the lookup inside the text when it ends right
        // after "<?xml".
        return lookingAt ("<?xml") && position + 5 < text.size() && (isSpace (text[position + 5]) || text[position + 5] == '?');
    }

    // Sorts out markup other than an element at a '<': fails with the matching refusal
    // for everything this reader does not take. True when an element starts here.
    bool readMarkupKind (bool endTagIsStray)
    {
        // The order runs from special to general. "<?" would also match a declaration, and "<!"
        // would also match comments and CDATA sections, so testing those earlier would report the
        // wrong refusal.
        if (lookingAtDeclaration())
            return fail (Refusal::declaration);
        if (lookingAt ("<?"))
            return fail (Refusal::processingInstruction);
        if (lookingAt ("<!--"))
            return fail (Refusal::comment);
        if (lookingAt ("<![CDATA["))
            return fail (Refusal::cdata);
        if (lookingAt ("<!"))
            return fail (Refusal::documentType);
        if (lookingAt ("</"))
            return endTagIsStray ? fail (Refusal::unbalanced) : true;
        return true;
    }

    bool readDeclaration()
    {
        position += 5; // "<?xml"
        std::string value;
        if (! skipSpace() || ! readPseudoAttribute ("version", value) || value != "1.0")
            return fail (Refusal::declaration);

        // The optional parts must come in this order. When encoding is absent the position goes
        // back to before the white space, because the standalone test needs to find that space
        // itself. Without the rewind, version="1.0" standalone="yes" would be refused.
        const auto beforeEncoding = position;
        if (skipSpace() && lookingAt ("encoding"))
        {
            if (! readPseudoAttribute ("encoding", value) || ! equalsIgnoringCase (value, "UTF-8"))
                return fail (Refusal::declaration);
        }
        else
            position = beforeEncoding;

        const auto beforeStandalone = position;
        if (skipSpace() && lookingAt ("standalone"))
        {
            if (! readPseudoAttribute ("standalone", value) || (value != "yes" && value != "no"))
                return fail (Refusal::declaration);
        }
        else
            position = beforeStandalone;

        skipSpace();
        return expect ("?>", Refusal::declaration);
    }

    // Returns false without recording a refusal, leaving that to readDeclaration, which reports
    // each failure as a bad declaration. References are not resolved in these values.
    bool readPseudoAttribute (std::string_view name, std::string& value)
    {
        if (! lookingAt (name))
            return false;
        position += name.size();
        skipSpace();
        if (atEnd() || current() != '=')
            return false;
        ++position;
        skipSpace();
        if (atEnd() || (current() != '"' && current() != '\''))
            return false;
        const auto quote = current();
        const auto end = text.find (quote, position + 1);
        // The position is still on the opening quote, so the distance is the value's length plus
        // one and the longest value taken is 31 bytes.
        if (end == std::string_view::npos || end - position > 32)
            return false;
        value.assign (text.substr (position + 1, end - position - 1));
        position = end + 1;
        return true;
    }

    // Counts a name of an element or attribute among the document's different names.
    bool noteName (const std::string& name)
    {
        // The list stays sorted because a new name goes in exactly where the search stopped.
        // Elements and attributes share it, so an element and an attribute both called "id" count
        // once. A known name passes even when the list is full.
        const auto at = std::lower_bound (names.begin(), names.end(), name);
        if (at != names.end() && *at == name)
            return true;
        if (names.size() == limits.maxNames)
            return fail (Refusal::tooManyNames);
        names.insert (at, name);
        return true;
    }

    // Does not count the name, which lets end tags use it without a second search of the list.
    bool readName (std::string& name)
    {
        const auto start = position;
        bool prefixed = false;
        // Colons are consumed along with the name so that "a:b" is reported as prefixed instead of
        // stopping at "a" and failing later for another reason.
        while (! atEnd() && (isNameChar (current()) || current() == ':'))
        {
            prefixed = prefixed || current() == ':';
            ++position;
        }

        const auto found = text.substr (start, position - start);
        if (prefixed)
            return fail (Refusal::prefixedName);
        if (found.empty() || ! isNameStart (found.front()) || found.size() > longestName)
            return fail (Refusal::badName);
        // Covers each name that begins with these letters in any case, such as "XmlData". A name
        // shorter than three bytes differs in length and passes.
        if (equalsIgnoringCase (found.substr (0, 3), "xml"))
            return fail (Refusal::reservedName);
        name.assign (found);
        return true;
    }

    // At '&': appends the character the reference stands for.
    bool readReference (std::string& out)
    {
        // The character goes straight to the output and is not scanned again, so "&amp;lt;" yields
        // the text "&lt;" and not "<".
        static constexpr std::pair<std::string_view, char> predefined[] = {
            { "&lt;", '<' }, { "&gt;", '>' }, { "&amp;", '&' }, { "&quot;", '"' }, { "&apos;", '\'' }
        };
        for (const auto& [spelling, character] : predefined)
        {
            if (lookingAt (spelling))
            {
                out += character;
                position += spelling.size();
                return true;
            }
        }

        if (! lookingAt ("&#"))
            return fail (Refusal::badReference);
        position += 2;

        const bool hex = ! atEnd() && current() == 'x';
        if (hex)
            ++position;

        // Six hexadecimal or seven decimal digits reach past U+10FFFF without overflow.
        const std::size_t maxDigits = hex ? 6 : 7;
        std::uint32_t value = 0;
        std::size_t digits = 0;
        for (; ! atEnd() && current() != ';'; ++position, ++digits)
        {
            const auto c = current();
            std::uint32_t digit = 0;
            if (isDigit (c))
                digit = static_cast<std::uint32_t> (c - '0');
            else if (hex && lowerAscii (c) >= 'a' && lowerAscii (c) <= 'f')
                digit = static_cast<std::uint32_t> (lowerAscii (c) - 'a' + 10);
            else
                return fail (Refusal::badReference);
            // Leading zeros count as digits, so "&#x0000041;" is refused for its seventh digit
            // although it would spell "A". "&#65;" goes from 6 to 65 and is taken.
            if (digits == maxDigits)
                return fail (Refusal::badReference);
            value = value * (hex ? 16u : 10u) + digit;
        }

        // Refuses a reference without its semicolon, one without digits, and numbers such as 0 or
        // a surrogate that name no XML character.
        if (atEnd() || digits == 0 || ! isXmlCharacter (value))
            return fail (Refusal::badReference);
        ++position; // ';'
        appendUtf8 (out, value);
        return true;
    }

    // A raw character of an attribute value or of text: control characters other
    // than white space are refused. Multi-byte sequences were checked as a whole.
    bool acceptsRawCharacter (char c)
    {
        if (static_cast<unsigned char> (c) < 0x20 && ! isSpace (c))
            return fail (Refusal::controlCharacter);
        return true;
    }

    bool readAttribute (Element& element)
    {
        Attribute attribute;
        if (! readName (attribute.name) || ! noteName (attribute.name))
            return false;

        skipSpace();
        if (atEnd() || current() != '=')
            return fail (Refusal::badAttribute);
        ++position;
        skipSpace();
        if (atEnd() || (current() != '"' && current() != '\''))
            return fail (Refusal::badAttribute);
        const auto quote = current();
        ++position;

        // The other kind of quote is an ordinary character here. Tabs and line breaks are kept as
        // they stand.
        while (! atEnd() && current() != quote)
        {
            const auto c = current();
            if (c == '<')
                return fail (Refusal::badAttribute);
            if (c == '&')
            {
                if (! readReference (attribute.value))
                    return false;
                // readReference has already moved past the semicolon, so the step at the loop's
                // end must be skipped or it would swallow the next character.
                continue;
            }
            if (! acceptsRawCharacter (c))
                return false;
            attribute.value += c;
            ++position;
        }
        if (atEnd())
            return fail (Refusal::badAttribute);
        ++position; // closing quote

        // Checked before the count, so repeating a name on an element that is already full is
        // reported as a duplicate. Names kept on an element are therefore unique.
        if (element.attribute (attribute.name) != nullptr)
            return fail (Refusal::duplicateAttribute);
        if (element.attributes.size() == limits.maxAttributesPerElement)
            return fail (Refusal::tooManyAttributes);
        element.attributes.push_back (std::move (attribute));
        return true;
    }

    // At the '<' of a start tag.
    bool readElement (Element& element, std::size_t depth)
    {
        // The root is at depth 1. Both limits are tested before anything of the element is read,
        // so with a maxDepth of 16 the recursion ends at the start tag of a 17th level.
        if (depth > limits.maxDepth)
            return fail (Refusal::tooDeep);
        if (++elementCount > limits.maxElements)
            return fail (Refusal::tooManyElements);

        ++position;
        if (! readName (element.name) || ! noteName (element.name))
            return false;

        for (;;)
        {
            const bool spaced = skipSpace();
            if (atEnd())
                return fail (Refusal::unbalanced);
            if (lookingAt ("/>"))
            {
                position += 2;
                return true;
            }
            if (current() == '>')
            {
                ++position;
                return readContent (element, depth);
            }
            // An attribute must be set off by white space. In a="1"b="2" the b is reported as a
            // bad attribute, while a character no name can hold, as in "<a$>", is a bad name.
            if (! spaced)
                return fail (isNameChar (current()) || current() == ':' ? Refusal::badAttribute : Refusal::badName);
            if (! readAttribute (element))
                return false;
        }
    }

    // After a start tag, up to and including the matching end tag.
    bool readContent (Element& element, std::size_t depth)
    {
        // Gathers the text on both sides of child elements into one string, so "a<b/>c" gives "ac"
        // and the position of the child within it is not kept.
        std::string characters;
        bool onlySpace = true;

        for (;;)
        {
            if (atEnd())
                return fail (Refusal::unbalanced);

            const auto c = current();
            if (c == '<')
            {
                if (! readMarkupKind (false))
                    return false;
                if (lookingAt ("</"))
                    break;
                // The child is built in place. The reference stays valid during the call because
                // the call adds to the child's own list, and this list grows again only after it
                // returns.
                element.children.emplace_back();
                if (! readElement (element.children.back(), depth + 1))
                    return false;
                continue;
            }

            if (lookingAt ("]]>"))
                return fail (Refusal::text);

            if (c == '&')
            {
                // A reference counts as text even when it stands for a space, so "&#32;" is
                // refused where text is not allowed, though a raw space passes.
                onlySpace = false;
                if (! limits.allowsText)
                    return fail (Refusal::text);
                if (! readReference (characters))
                    return false;
                continue;
            }

            if (! acceptsRawCharacter (c))
                return false;
            if (! isSpace (c))
            {
                onlySpace = false;
                if (! limits.allowsText)
                    return fail (Refusal::text);
            }
            if (limits.allowsText)
                characters += c;
            ++position;
        }

        position += 2; // "</"
        std::string endName;
        if (! readName (endName))
            return false;
        skipSpace();
        // The comparison heeds letter case, so "<a></A>" is unbalanced. White space is allowed
        // after the name but not before it.
        if (endName != element.name || atEnd() || current() != '>')
            return fail (Refusal::unbalanced);
        ++position;

        // White space alone, such as indentation between children, leaves the element's text
        // untouched. Once there is real text, the white space around it is kept too.
        if (! onlySpace)
            element.text = std::move (characters);
        return true;
    }

    // A view of the caller's characters, which must outlive the parse. Names and values are copied
    // into strings, so the finished tree does not depend on it.
    std::string_view text;
    Limits limits;
    // Never passes the text's size: it moves over characters already seen to be there.
    std::size_t position = 0;
    std::size_t elementCount = 0;
    std::vector<std::string> names; // sorted
    Refusal refusal = Refusal::none;
};
} // namespace

// Each call makes its own parser, since the position, the counts and the refusal are never reset.
Reading read (std::string_view text, const Limits& limits)
{
    return Parser (text, limits).run();
}
} // namespace velunor::xml
