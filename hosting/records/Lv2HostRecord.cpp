/*
 * Reads a preset of one fixed Turtle shape into a record, and writes such a record as text. Parser
 * pulls tokens from Tokens one at a time and gives up at the first that does not fit. A lexical
 * error is a token of kind bad, which no rule expects, so it needs no error path of its own.
 * Tokens are views into the caller's text, and the record gets copies. The writer checks and
 * escapes nothing, so a record built by hand must keep to what the reader accepts.
 */
#include "Lv2HostRecord.h"

namespace velunor::records
{
namespace
{
// Each limit is itself still accepted: 256 ports pass and the 257th is refused.
constexpr std::size_t longestIri = 2048;
constexpr std::size_t longestSymbol = 64;
constexpr std::size_t longestNumber = 48;
constexpr std::size_t mostPorts = 256;
constexpr std::size_t mostStateProperties = 64;

struct Token
{
    enum class Kind { end, iri, name, a, string, number, semicolon, comma, dot, open, close, bad };
    // Bad is the default, so a plain "return {}" reports a failure.
    Kind kind = Kind::bad;
    // Without the brackets or quotes around it, and valid only as long as the text being read.
    std::string_view text;
};

// ASCII tests written out, since those of the C library depend on the locale and are undefined for
// negative characters.
bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit (char c) { return c >= '0' && c <= '9'; }
bool isLetter (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isIriCharacter (char c)
{
    // Bytes from 0x80 up fail whether char is signed or not: as negative numbers they miss the
    // first bound, as positive ones the second.
    return c > 0x20 && c < 0x7f && c != '<' && c != '>' && c != '"' && c != '{' && c != '}' && c != '|' && c != '^'
           && c != '`' && c != '\\';
}

// Leaving out the backslash rules out escapes, so a string's text is its value. Tabs and line
// breaks are refused too.
bool isStringCharacter (char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; }

// Just a view and an offset, so a copy is a cheap bookmark that Parser can return to.
class Tokens
{
public:
    explicit Tokens (std::string_view textIn) : text (textIn) {}

    Token next()
    {
        while (position < text.size() && isSpace (text[position]))
            ++position;
        // The end is a token too and is given again on each further call.
        if (position == text.size())
            return { Token::Kind::end, {} };

        const auto start = position;
        const auto c = text[position];
        switch (c)
        {
            case ';': ++position; return { Token::Kind::semicolon, text.substr (start, 1) };
            case ',': ++position; return { Token::Kind::comma, text.substr (start, 1) };
            case '.': ++position; return { Token::Kind::dot, text.substr (start, 1) };
            case '[': ++position; return { Token::Kind::open, text.substr (start, 1) };
            case ']': ++position; return { Token::Kind::close, text.substr (start, 1) };
            case '<': return delimited ('>', Token::Kind::iri, longestIri, isIriCharacter);
            // The whole text's size as the limit means that a string has no limit of its own, as
            // state values may be large.
            case '"': return delimited ('"', Token::Kind::string, text.size(), isStringCharacter);
            default: break;
        }

        if (isDigit (c) || c == '-' || c == '+')
            return number();

        // A character that starts no token, such as '#', gives an empty word here and does not
        // move the position. The result is bad, and the caller must stop there, or it would get
        // the same token for ever.
        while (position < text.size() && (isLetter (text[position]) || isDigit (text[position]) || text[position] == ':'))
            ++position;
        const auto word = text.substr (start, position - start);
        if (word == "a")
            return { Token::Kind::a, word };
        // A word needs a colon to be a name: "pset:value" is one, "true" is bad.
        return { word.find (':') != std::string_view::npos ? Token::Kind::name : Token::Kind::bad, word };
    }

private:
    template <typename Allowed>
    Token delimited (char close, Token::Kind kind, std::size_t longest, Allowed allowed)
    {
        // Steps over the opening delimiter, so start is the first character inside.
        const auto start = ++position;
        while (position < text.size() && text[position] != close)
        {
            if (! allowed (text[position]) || position - start >= longest)
                return {};
            ++position;
        }
        // The text ran out before the closing delimiter.
        if (position == text.size())
            return {};
        // The length is taken before the increment steps over the closing delimiter. For "<ab>"
        // start is 1 and position 3, which gives "ab" and leaves position at 4.
        return { kind, text.substr (start, position++ - start) };
    }

    // [+-]digits[.digits], as lilv writes port values.
    Token number()
    {
        const auto start = position;
        if (text[position] == '-' || text[position] == '+')
            ++position;
        const auto digits = [this]
        {
            const auto from = position;
            while (position < text.size() && isDigit (text[position]))
                ++position;
            return position - from;
        };
        // A sign needs a digit right after it, so "-" and "+.5" are refused.
        if (digits() == 0)
            return {};
        // A '.' after the digits is a decimal point only when digits follow it.
        if (position + 1 < text.size() && text[position] == '.' && isDigit (text[position + 1]))
        {
            ++position;
            digits();
        }
        // The sign and the point count towards the length.
        if (position - start > longestNumber)
            return {};
        // An exponent is not part of the number: "1e5" gives "1" and then the bad word "e5", which
        // the parser refuses.
        return { Token::Kind::number, text.substr (start, position - start) };
    }

    std::string_view text;
    std::size_t position = 0;
};

bool isSymbol (std::string_view s)
{
    // A digit may stand anywhere but first: "in_1" passes, "1in" does not.
    if (s.empty() || s.size() > longestSymbol || ! (isLetter (s.front()) || s.front() == '_'))
        return false;
    for (const auto c : s)
        if (! (isLetter (c) || isDigit (c) || c == '_'))
            return false;
    return true;
}

class Parser
{
public:
    explicit Parser (std::string_view text) : tokens (text) {}

    std::optional<Lv2HostRecord> run()
    {
        Lv2HostRecord record;
        if (! take (Token::Kind::iri, record.subject))
            return std::nullopt;

        // The predicates may come in any order but each only once; a second one matches no branch
        // below and leaves ok false.
        bool typed = false, applies = false, ported = false, stated = false;
        for (;;)
        {
            const auto predicate = tokens.next();
            bool ok = false;
            if (predicate.kind == Token::Kind::a && ! typed)
                ok = typed = isName (tokens.next(), "pset:Preset");
            else if (isName (predicate, "lv2:appliesTo") && ! applies)
                ok = applies = take (Token::Kind::iri, record.pluginUri);
            else if (isName (predicate, "lv2:port") && ! ported)
                ok = ported = readPorts (record);
            else if (isName (predicate, "state:state") && ! stated)
                ok = stated = readState (record);
            if (! ok)
                return std::nullopt;

            const auto after = tokens.next();
            // The dot is accepted only here, after a complete predicate. A semicolon before it is
            // therefore refused, since a predicate has to follow each semicolon.
            if (after.kind == Token::Kind::dot)
                break;
            if (after.kind != Token::Kind::semicolon)
                return std::nullopt;
        }

        // Type and plug-in are required, ports and state are not. Asking for the end refuses a
        // second subject or anything else after the dot.
        if (! typed || ! applies || tokens.next().kind != Token::Kind::end)
            return std::nullopt;
        return record;
    }

private:
    // The kind is compared as well, so a quoted "lv2:port" does not pass for the name.
    static bool isName (const Token& token, std::string_view name) { return token.kind == Token::Kind::name && token.text == name; }

    bool take (Token::Kind kind, std::string& out)
    {
        const auto token = tokens.next();
        if (token.kind != kind)
            return false;
        out.assign (token.text);
        return true;
    }

    // [ lv2:symbol "s" ; pset:value n ] , [ ... ] ...
    bool readPorts (Lv2HostRecord& record)
    {
        for (;;)
        {
            // The count is checked before a port is read, so the list never grows past its limit.
            if (tokens.next().kind != Token::Kind::open || record.ports.size() == mostPorts)
                return false;
            Lv2HostRecord::PortValue port;
            bool hasSymbol = false, hasValue = false;
            for (;;)
            {
                const auto predicate = tokens.next();
                if (isName (predicate, "lv2:symbol") && ! hasSymbol)
                {
                    if (! take (Token::Kind::string, port.symbol) || ! isSymbol (port.symbol))
                        return false;
                    hasSymbol = true;
                }
                else if (isName (predicate, "pset:value") && ! hasValue)
                {
                    // Kept as text, so that "1.0" is written again as "1.0" and not as a rounded
                    // or shortened number.
                    if (! take (Token::Kind::number, port.value))
                        return false;
                    hasValue = true;
                }
                else
                    return false;

                const auto after = tokens.next();
                if (after.kind == Token::Kind::close)
                    break;
                if (after.kind != Token::Kind::semicolon)
                    return false;
            }
            // A bracket that closes after only one of the two is refused.
            if (! hasSymbol || ! hasValue)
                return false;
            record.ports.push_back (std::move (port));

            // A comma brings another port; anything else is the caller's to read.
            const auto mark = tokens;
            if (tokens.next().kind != Token::Kind::comma)
            {
                // Puts the token back, so that run finds the semicolon or dot it expects after a
                // predicate.
                tokens = mark;
                return true;
            }
        }
    }

    // [ <key> "value" ; <key> "value" ... ]
    bool readState (Lv2HostRecord& record)
    {
        if (tokens.next().kind != Token::Kind::open)
            return false;
        for (;;)
        {
            Lv2HostRecord::StateProperty property;
            // A property is required after the bracket and after each semicolon, so an empty "[ ]"
            // and a trailing semicolon are both refused.
            if (record.state.size() == mostStateProperties || ! take (Token::Kind::iri, property.key)
                || ! take (Token::Kind::string, property.value))
                return false;
            // A key given twice would leave open which value counts, so the whole record is
            // refused. The limit on properties keeps this search short.
            for (const auto& earlier : record.state)
                if (earlier.key == property.key)
                    return false;
            record.state.push_back (std::move (property));

            const auto after = tokens.next();
            if (after.kind == Token::Kind::close)
                return true;
            if (after.kind != Token::Kind::semicolon)
                return false;
        }
    }

    Tokens tokens;
};
} // namespace

std::optional<Lv2HostRecord> readLv2HostRecord (std::string_view text)
{
    // Checked before the first token, so an oversized text costs no parsing.
    if (text.size() > largestLv2HostRecordBytes)
        return std::nullopt;
    return Parser (text).run();
}

std::string writeLv2HostRecord (const Lv2HostRecord& record)
{
    std::string text = "<" + record.subject + ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" + record.pluginUri + ">";

    // Without ports the predicate is left out altogether, since the reader takes no empty list.
    // The same goes for the state below.
    if (! record.ports.empty())
    {
        text += " ;\n\tlv2:port ";
        // Comparing addresses finds the first element, which gets no separator before it. This
        // needs the loop to go by reference.
        for (const auto& port : record.ports)
            text += std::string (&port == &record.ports.front() ? "" : " , ") + "[\n\t\tlv2:symbol \"" + port.symbol
                    + "\" ;\n\t\tpset:value " + port.value + "\n\t]";
    }

    if (! record.state.empty())
    {
        text += " ;\n\tstate:state [\n";
        for (const auto& property : record.state)
            text += std::string (&property == &record.state.front() ? "" : " ;\n") + "\t\t<" + property.key + "> \""
                    + property.value + "\"";
        text += "\n\t]";
    }

    return text + " .\n\n";
}
} // namespace velunor::records
