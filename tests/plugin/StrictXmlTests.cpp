// The strict reader on its own: what it takes, what it makes of it, and what it
// refuses and why, for the text of saved states and of the framework hosts' records.

#include "HostileText.h"
#include "ProcessorStateText.h"
#include "StrictXml.h"

#include <gtest/gtest.h>

#include <string>

using velunor::xml::Element;
using velunor::xml::Limits;
using velunor::xml::Refusal;

namespace
{
// Taken from the state code itself, so the tables test the limits that states are really read
// with. The boundary rows spell the counts out, 16 levels, 512 elements, 64 attributes and 256
// names, so a change to these limits means changing those rows too.
constexpr auto stateLimits = velunor::state::processorStateLimits;
// Small limits for short texts. The final true lets an element hold text: "12.AB&amp;" inside C is
// read under these limits, while "<P>text</P>" under stateLimits is refused for its text.
constexpr Limits textLimits { 4096, 4, 16, 4, 16, true };

// The tree in one line: name[attribute=value,...]"text"{children}.
std::string dump (const Element& element)
{
    // Nothing is escaped and children are not separated, so the line is for comparing and can't be
    // parsed back: two children C and D give {CD}, just as one child named CD would. Empty parts
    // leave no brackets, quotes or braces, so a bare <P/> is simply P.
    std::string out = element.name;
    if (! element.attributes.empty())
    {
        out += '[';
        // The first attribute is recognised by its address, which works only while the loop
        // variable is a reference into the vector. A copy would never match front(), and the list
        // would then start with a comma.
        for (const auto& a : element.attributes)
            out += (&a == &element.attributes.front() ? "" : ",") + a.name + '=' + a.value;
        out += ']';
    }
    if (! element.text.empty())
        out += '"' + element.text + '"';
    if (! element.children.empty())
    {
        out += '{';
        // Recurses once per level. That is harmless for trees that came through the reader, since
        // its depth limit has already bounded them.
        for (const auto& child : element.children)
            out += dump (child);
        out += '}';
    }
    return out;
}

// Gives tree and refusal alike as one string, so a row that should be read but isn't shows the
// reason for the refusal in the failed comparison.
std::string readingOf (const std::string& text, const Limits& limits = stateLimits)
{
    const auto reading = velunor::xml::read (text, limits);
    // The root is tested before it is dereferenced, because a refused text leaves the optional
    // empty.
    return reading.root ? dump (*reading.root) : std::string ("refused: ") + velunor::xml::describe (reading.refusal);
}

// Ends in a space, so the rows that append an element also cover white space between declaration
// and root, and the declaration on its own must be refused for having no root. It is 39 bytes
// long, which the cut at 50 bytes in the framing test depends on.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
} // namespace

// Compares whole trees rather than single fields, so a lost attribute, a changed order or an
// unresolved reference fails the row. Several rows sit exactly on a limit and pair with a row one
// step beyond it in the refusal table, such as 16 levels here and 17 there.
TEST (StrictXml, ReadsWhatTheStatesAndRecordsHold)
{
    // The limits come last with a default, so only rows that need text to be allowed have to name
    // them.
    struct Case { const char* what; std::string text; std::string tree; Limits limits = stateLimits; };
    const Case cases[] = {
        { "a state as the plug-in writes it",
          declaration + "<PARAMETERS><PARAM id=\"dry\" value=\"1.0\"/><PARAM id=\"quality\" value=\"1\"/></PARAMETERS>",
          "PARAMETERS{PARAM[id=dry,value=1.0]PARAM[id=quality,value=1]}" },
        { "no declaration", "<P a=\"1\"/>", "P[a=1]" },
        { "white space before the root without a declaration", " \n<P/>", "P" },
        { "a declaration without encoding", "<?xml version=\"1.0\"?><P/>", "P" },
        { "a declaration in single quotes, encoding in lower case, standalone",
          "<?xml version='1.0' encoding='utf-8' standalone='yes'?>\n<P/>", "P" },
        { "white space inside tags and between elements",
          "<P\n a = \"1\"\tb='2' ><C />\r\n <D></D ></P >", "P[a=1,b=2]{CD}" },
        { "the predefined entities", "<P v=\"&lt;&gt;&amp;&quot;&apos;\"/>", "P[v=<>&\"']" },
        { "character references", "<P v=\"&#65;&#x42;&#x00e9;&#8364;&#x1F600;\"/>", "P[v=AB\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80]" },
        { "references to white space", "<P v=\"a&#10;b&#9;c&#13;\"/>", "P[v=a\nb\tc\r]" },
        { "raw UTF-8 in a value", "<P v=\"caf\xc3\xa9 \xe2\x82\xac\"/>", "P[v=caf\xc3\xa9 \xe2\x82\xac]" },
        { "raw white space and '>' in a value, kept as written", "<P v=\"a\nb >\"/>", "P[v=a\nb >]" },
        { "the other quote inside a value", "<P a='say \"x\"' b=\"it's\"/>", "P[a=say \"x\",b=it's]" },
        { "an empty value", "<P a=\"\"/>", "P[a=]" },
        { "names with digits, '-', '.' and '_'", "<_a-1.b c_2=\"x\"/>", "_a-1.b[c_2=x]" },
        { "unknown children, nested", "<P><Q n=\"1\"><R/></Q><PARAM id=\"x\"/></P>", "P{Q[n=1]{R}PARAM[id=x]}" },
        { "trailing white space", "<P/> \n\t", "P" },
        { "256 different names", "<P>" + [] { std::string e; for (int i = 0; i < 255; ++i) e += "<e" + std::to_string (i) + "/>"; return e; }() + "</P>",
          "P{" + [] { std::string e; for (int i = 0; i < 255; ++i) e += "e" + std::to_string (i); return e; }() + "}" },
        { "text where allowed, references resolved", "<R><C>12.AB&amp;</C></R>", "R{C\"12.AB&\"}", textLimits },
        { "white space alone is no text", "<R><C> \n </C></R>", "R{C}", textLimits },
        { "the deepest nesting allowed", repeated ("<a>", 16) + repeated ("</a>", 16),
          "a{a{a{a{a{a{a{a{a{a{a{a{a{a{a{a}}}}}}}}}}}}}}}" },
        { "the most attributes allowed", "<P" + [] {
              std::string attributes;
              // The names are numbered because a repeated attribute is refused as a duplicate,
              // which would hide the limit being tested.
              for (int i = 0; i < 64; ++i)
                  attributes += " a" + std::to_string (i) + "=\"\"";
              return attributes; }() + "/>",
          [] { std::string tree = "P[";
               // Follows the notation of dump for empty values: P[a0=,a1=, and so on up to a63=].
               for (int i = 0; i < 64; ++i)
                   tree += (i == 0 ? "a" : ",a") + std::to_string (i) + "=";
               return tree + "]"; }() },
    };

    // EXPECT rather than ASSERT, so one failing row doesn't keep the later ones from running; the
    // row's description tells which one it was.
    for (const auto& c : cases)
        EXPECT_EQ (readingOf (c.text, c.limits), c.tree) << c.what;
}

// Pins the reason as well as the refusal, and with it the order of checks where a text breaks
// several rules. The 150,000 attributes all share one name, yet the answer must be tooLarge and
// not duplicateAttribute.
TEST (StrictXml, RefusesEverythingElse)
{
    struct Case { const char* what; std::string text; Refusal refusal; Limits limits = stateLimits; };
    // Sizes are worked out to land just past a limit. 512 children plus the root make 513
    // elements, and 256 numbered children plus P make 257 names. In the last row the markup around
    // the value takes 9 bytes, so a value of the longest size minus 8 gives one byte too many. The
    // 40,000 open tags take 120,000 bytes, which fits the 1 << 20 given in that row, so depth is
    // what stops them.
    const Case cases[] = {
        // What once hung or aborted the framework's readers.
        { "a processing instruction inside a tag", "<A><B/<?x?>>", Refusal::badName },
        { "a processing instruction before a '>'", "<P a=\"1\"<?pi x?>/>", Refusal::badName },
        { "a base64 attribute", "<PARAMETERS><X base64:a=\"-1.A\"/></PARAMETERS>", Refusal::prefixedName },
        { "invalid UTF-8 in a value", "<P a=\"0\xac\xbf\xbb\xa6\"/>", Refusal::notUtf8 },

        { "a processing instruction before the root", "<?pi x?><P/>", Refusal::processingInstruction },
        { "a processing instruction inside", "<P><?pi x?></P>", Refusal::processingInstruction },
        { "a processing instruction after the root", "<P/><?pi?>", Refusal::processingInstruction },
        { "a style sheet instruction", "<?xml-stylesheet href=\"a\"?><P/>", Refusal::processingInstruction },
        { "a comment", "<P><!-- x --></P>", Refusal::comment },
        { "a comment before the root", "<!-- x --><P/>", Refusal::comment },
        { "a CDATA section", "<P><![CDATA[x]]></P>", Refusal::cdata },
        { "a document type", "<!DOCTYPE P><P/>", Refusal::documentType },
        { "an entity declaration", "<!DOCTYPE P [<!ENTITY a \"&a;\">]><P a=\"&a;\"/>", Refusal::documentType },
        { "a declaration inside the root", "<P><!ENTITY a \"b\"></P>", Refusal::documentType },

        { "version 1.1", "<?xml version=\"1.1\"?><P/>", Refusal::declaration },
        { "another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><P/>", Refusal::declaration },
        { "no version", "<?xml encoding=\"UTF-8\"?><P/>", Refusal::declaration },
        { "an unclosed declaration", "<?xml version=\"1.0\"<P/>", Refusal::declaration },
        { "a declaration after white space", " <?xml version=\"1.0\"?><P/>", Refusal::declaration },
        { "a second declaration", "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><P/>", Refusal::declaration },
        { "a byte-order mark", "\xef\xbb\xbf<P/>", Refusal::text },

        { "a prefixed element", "<a:P/>", Refusal::prefixedName },
        { "a namespace prefix", "<P xmlns:a=\"u\"/>", Refusal::prefixedName },
        { "a namespace", "<P xmlns=\"u\"/>", Refusal::reservedName },
        { "an element named xml", "<XmlThing/>", Refusal::reservedName },
        { "a name starting with a digit", "<1P/>", Refusal::badName },
        { "a name with a non-ASCII letter", "<P\xc3\xa9/>", Refusal::badName },
        { "a name that is too long", "<" + std::string (129, 'n') + "/>", Refusal::badName },
        { "an attribute without value", "<P a/>", Refusal::badAttribute },
        { "a value without quotes", "<P a=1/>", Refusal::badAttribute },
        { "mismatched quotes", "<P a=\"1'/>", Refusal::badAttribute },
        { "'<' in a value", "<P a=\"<\"/>", Refusal::badAttribute },
        { "attributes without space between", "<P a=\"1\"b=\"2\"/>", Refusal::badAttribute },
        { "an attribute twice", "<P a=\"1\" a=\"2\"/>", Refusal::duplicateAttribute },
        { "an id twice", "<P><PARAM id=\"lowcut\" id=\"quality\" value=\"1.0\"/></P>", Refusal::duplicateAttribute },

        { "an unknown entity", "<P a=\"&nbsp;\"/>", Refusal::badReference },
        { "a bare ampersand", "<P a=\"&\"/>", Refusal::badReference },
        { "an unterminated reference", "<P a=\"&#65\"/>", Refusal::badReference },
        { "an empty reference", "<P a=\"&#;\"/>", Refusal::badReference },
        { "an empty hexadecimal reference", "<P a=\"&#x;\"/>", Refusal::badReference },
        { "a reference to NUL", "<P a=\"&#0;\"/>", Refusal::badReference },
        { "a reference to a control character", "<P a=\"&#1;\"/>", Refusal::badReference },
        { "a reference to a surrogate", "<P a=\"&#xD800;\"/>", Refusal::badReference },
        { "a reference past U+10FFFF", "<P a=\"&#x110000;\"/>", Refusal::badReference },
        { "a reference with too many digits", "<P a=\"&#00000065;\"/>", Refusal::badReference },
        { "a reference with a sign", "<P a=\"&#-65;\"/>", Refusal::badReference },
        { "a raw control character", "<P a=\"\x01\"/>", Refusal::controlCharacter },
        { "a raw NUL", std::string ("<P a=\"\0\"/>", 9), Refusal::controlCharacter },
        // Well-formed UTF-8, but no XML characters: their references are refused too.
        { "a raw U+FFFE", "<P a=\"\xEF\xBF\xBE\"/>", Refusal::controlCharacter },
        { "a raw U+FFFF", "<P a=\"\xEF\xBF\xBF\"/>", Refusal::controlCharacter },

        { "text in a state", "<P>text</P>", Refusal::text },
        { "a reference as text in a state", "<P>&amp;</P>", Refusal::text },
        { "text before the root", "x<P/>", Refusal::text },
        { "\"]]>\" in text", "<R><C>a]]>b</C></R>", Refusal::text, textLimits },

        { "an unclosed root", "<P>", Refusal::unbalanced },
        { "an unclosed child", "<P><C></P>", Refusal::unbalanced },
        { "a mismatched end tag", "<P></Q>", Refusal::unbalanced },
        { "end tags in another letter case", "<P></p>", Refusal::unbalanced },
        { "an end tag alone", "</P>", Refusal::unbalanced },
        { "an unfinished start tag", "<P a=\"1\"", Refusal::unbalanced },
        { "an extra end tag", "<P/></P>", Refusal::trailingContent },
        { "two roots", "<P/><Q/>", Refusal::trailingContent },
        { "text after the root", "<P/>x", Refusal::trailingContent },
        { "nothing", "", Refusal::noRoot },
        { "white space alone", " \n ", Refusal::noRoot },
        { "a declaration alone", declaration, Refusal::noRoot },

        { "17 levels", repeated ("<a>", 17) + repeated ("</a>", 17), Refusal::tooDeep },
        { "100,000 levels", repeated ("<a>", 100000) + repeated ("</a>", 100000), Refusal::tooLarge },
        { "40,000 levels within the size", repeated ("<a>", 40000), Refusal::tooDeep, Limits { 1 << 20, 16, 512, 64, 256, false } },
        { "513 elements", "<P>" + repeated ("<a/>", 512) + "</P>", Refusal::tooManyElements },
        { "65 attributes", "<P" + [] { std::string a; for (int i = 0; i < 65; ++i) a += " a" + std::to_string (i) + "=\"\""; return a; }() + "/>",
          Refusal::tooManyAttributes },
        { "150,000 attributes", "<P" + repeated (" a=\"\"", 150000) + "/>", Refusal::tooLarge },
        { "257 different names", "<P>" + [] { std::string e; for (int i = 0; i < 256; ++i) e += "<e" + std::to_string (i) + "/>"; return e; }() + "</P>",
          Refusal::tooManyNames },
        { "one byte over the size", "<P a=\"" + std::string (velunor::state::longestProcessorStateText - 8, 'x') + "\"/>", Refusal::tooLarge },
    };

    for (const auto& c : cases)
    {
        const auto reading = velunor::xml::read (c.text, c.limits);
        // A refusal must not hand back a partly built tree, even when the fault comes after a
        // complete root, as in "<P/><Q/>".
        EXPECT_FALSE (reading.root.has_value()) << c.what;
        // Compared through describe so that a failure prints words instead of a bare enum value.
        // The std::string on one side makes it a comparison of characters, not of pointers.
        EXPECT_EQ (velunor::xml::describe (reading.refusal), std::string (velunor::xml::describe (c.refusal))) << c.what;
    }
}

// Bad encoding has to win over the reason that the position would otherwise give: badName inside a
// tag name, trailingContent after the root. A well-formed non-ASCII letter in a name, by contrast,
// is refused as badName in the table above.
TEST (StrictXml, InvalidUtf8AnywhereIsRefused)
{
    // Covers a stray continuation byte, a lead byte with a wrong or missing follower, overlong
    // forms (C0 AF would be '/', C0 80 would be NUL), the surrogate U+D800 as ED A0 80, U+110000
    // as F4 90 80 80, and FF, which UTF-8 never uses.
    for (const std::string bad : { "\xac", "\xc3\x28", "\xc3", "\xe2\x82", "\xf0\x9f\x8e", "\xc0\xaf", "\xc0\x80", "\xe0\x80\xaf",
                                   "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff" })
    {
        // Value, tag name, after the root and element text. In the third text an incomplete
        // sequence is also the very end of the input, so the check must not read past it.
        for (const auto& text : { "<P a=\"" + bad + "\"/>", "<P" + bad + "/>", "<P/>" + bad, "<R><C>" + bad + "</C></R>" })
        {
            // With textLimits the bytes inside C stand where text is allowed, so being text can't
            // be the reason for the refusal.
            const auto reading = velunor::xml::read (text, textLimits);
            EXPECT_EQ (reading.refusal, Refusal::notUtf8) << text;
        }
    }
}

// A block is an eight-byte header, with the length in bytes 4 to 7, followed by the text. The
// result keeps the stages apart: badFraming for the header, textRefusal for the XML, wrongRoot for
// a readable text whose root has another name.
TEST (ProcessorStateText, FramingAsTheFrameworkReadsIt)
{
    const std::string text = declaration + "<PARAMETERS><PARAM id=\"dry\" value=\"0.5\"/></PARAMETERS>";
    const auto read = [] (const std::vector<char>& block, std::string_view root = "PARAMETERS")
    { return velunor::state::readProcessorState (block.data(), block.size(), root); };
    // Starts from a valid block and replaces only the stored length, so whatever the reader then
    // does differently comes from that field.
    const auto withLength = [&] (std::uint32_t length)
    {
        auto block = velunor::state::processorStateAround (text);
        // Writes the length low byte first, whatever the byte order of the machine: 100000 is
        // 0x000186A0 and becomes A0 86 01 00.
        for (int i = 0; i < 4; ++i)
            block[static_cast<std::size_t> (4 + i)] = static_cast<char> ((length >> (8 * i)) & 0xff);
        return block;
    };

    EXPECT_TRUE (read (velunor::state::processorStateAround (text)).root.has_value());
    // Only the comparison with the expected root ignores case. Inside the XML case still counts,
    // and "<P></p>" is refused as unbalanced.
    EXPECT_TRUE (read (velunor::state::processorStateAround (text), "parameters").root.has_value()) << "root in any case";
    EXPECT_TRUE (read (withLength (100000)).root.has_value()) << "a stored length past the end reads what there is";
    // The explicit length 3 is needed because a string built from the bare literal would stop at
    // the zero. The two bytes after it are not UTF-8, so reading on into them would refuse the
    // text.
    auto withGarbageAfterZero = velunor::state::processorStateAround (text + std::string ("\0\xff\xfe", 3));
    EXPECT_TRUE (read (withGarbageAfterZero).root.has_value()) << "a zero byte ends the text";

    auto wrongMagic = velunor::state::processorStateAround (text);
    wrongMagic[0] = 'W';
    EXPECT_TRUE (read (wrongMagic).badFraming);
    EXPECT_TRUE (read (withLength (0)).badFraming);
    // The top bit is set, so this length is negative when taken as a signed 32-bit number. It is
    // refused, unlike 100000, which is merely too long and gets cut to the block.
    EXPECT_TRUE (read (withLength (0x80000010u)).badFraming);
    EXPECT_TRUE (read (std::vector<char> (wrongMagic.begin(), wrongMagic.begin() + 8)).badFraming);
    // The size claims 100 bytes, so the pointer itself has to be checked before the header is
    // read.
    EXPECT_TRUE (velunor::state::readProcessorState (nullptr, 100, "PARAMETERS").badFraming);

    EXPECT_TRUE (read (velunor::state::processorStateAround (text), "SETTINGS").wrongRoot);
    // 39 bytes of declaration leave 11 for the root tag, which ends as "<PARAMETERS" without its
    // '>'. The header is still valid, so the refusal comes from the XML reader.
    EXPECT_EQ (read (withLength (50)).textRefusal, Refusal::unbalanced) << "a shorter stored length cuts the text";
    // The zero byte comes first, which leaves an empty text. That counts as XML without a root,
    // whereas a stored length of 0 is already bad framing.
    EXPECT_EQ (read (velunor::state::processorStateAround (std::string ("\0<P/>", 5))).textRefusal, Refusal::noRoot);
}
