/*
 * Checks findSafeStateText, which finds the XML text in a saved block and returns it, or nothing
 * if the framing or the text is refused. Blocks are built by hand from four magic bytes, a 32-bit
 * length, the text and a zero byte, so that a stored length can disagree with the text behind it.
 * The limits are those for the module's own state unless a test passes others.
 */
#include "SavedStateText.h"
#include "SavedStateBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
const char* const validText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS><PARAM id=\"dry\" value=\"0.5\"/></PARAMETERS>";

std::vector<unsigned char> blockWithLength (const std::string& text, std::uint32_t storedLength)
{
    std::vector<unsigned char> block = { 0x56, 0x43, 0x32, 0x21 };
    // The length goes in lowest byte first: 5 becomes 05 00 00 00, and 0x80000010 becomes 10 00 00
    // 80.
    for (int shift = 0; shift < 32; shift += 8)
        block.push_back (static_cast<unsigned char> (storedLength >> shift));
    block.insert (block.end(), text.begin(), text.end());
    block.push_back (0);
    return block;
}

std::vector<unsigned char> blockOf (const std::string& text)
{
    return blockWithLength (text, static_cast<std::uint32_t> (text.size()));
}

// The view owns no characters, so the block must still be alive when it is used; a temporary block
// lasts until the end of the full expression.
std::optional<std::string_view> textOf (const std::vector<unsigned char>& block,
                                        StateTextLimits limits = StateTextLimits::moduleState())
{
    return findSafeStateText (block.data(), block.size(), limits);
}
} // namespace

TEST (SavedStateText, FindsTheTextTheFrameworkWouldRead)
{
    EXPECT_EQ (textOf (blockOf (validText)), std::string_view (validText));

    // A stored length past the block's end: the framework reads what there is.
    auto longer = blockWithLength (validText, 100000);
    // Without the closing zero byte, only the block's size can end the text.
    longer.pop_back();
    EXPECT_EQ (textOf (longer), std::string_view (validText));

    // A shorter stored length cuts the text; a zero byte ends it.
    EXPECT_EQ (textOf (blockWithLength (validText, 5)), std::string_view ("<?xml"));
    // The explicit 7 keeps the zero byte and the two bytes after it in the string. Those two are
    // not valid UTF-8, so the text can be accepted only if checking stops at the zero.
    EXPECT_EQ (textOf (blockOf (std::string ("<A/>\0\xff\xff", 7))), std::string_view ("<A/>"));
}

TEST (SavedStateText, RefusesBadFraming)
{
    const auto valid = blockOf (validText);
    auto wrongMagic = valid;
    wrongMagic[3] = 0x22;

    struct Case { const char* what; std::vector<unsigned char> block; };
    const Case cases[] = {
        { "empty", {} },
        { "header only", std::vector<unsigned char> (valid.begin(), valid.begin() + 8) },
        { "wrong magic", wrongMagic },
        { "zero length", blockWithLength (validText, 0) },
        { "length with the top bit set", blockWithLength (validText, 0x80000010u) },
        { "text starting with a zero byte", blockOf (std::string ("\0<A/>", 5)) },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (textOf (c.block).has_value()) << c.what;

    EXPECT_FALSE (findSafeStateText (nullptr, 100, StateTextLimits::moduleState()).has_value());
}

TEST (SavedStateText, RefusesTextNoReaderShouldSee)
{
    struct Case { const char* what; std::string text; };
    // The markup cases are short, so their length is not what refuses them: 600 empty elements in
    // their root make 2,407 bytes, and 600 nested pairs make 4,200.
    const Case cases[] = {
        { "invalid UTF-8 in an attribute", "<PARAMETERS a=\"0\xac\xbf\xbb\xa6\"/>" },
        { "invalid UTF-8 in a tag name", "<PARAM\xff id=\"dry\"/>" },
        { "invalid UTF-8 in text", "<PARAMETERS>\xc3\x28</PARAMETERS>" },
        { "truncated sequence before the zero byte", "<PARAMETERS>\xf0" },
        { "overlong slash", "<PARAMETERS\xc0\xaf>" },
        { "document type", "<!DOCTYPE PARAMETERS><PARAMETERS/>" },
        { "entity declaration", "<!DOCTYPE P [<!ENTITY a \"&a;\">]><PARAMETERS a=\"&a;\"/>" },
        { "declaration inside the root", "<PARAMETERS><!ENTITY a \"b\"></PARAMETERS>" },
        { "too much markup", "<P>" + repeated ("<a/>", 600) + "</P>" },
        { "too deep", repeated ("<a>", 600) + repeated ("</a>", 600) },
        { "too long", "<PARAMETERS v=\"" + std::string (70000, 'x') + "\"/>" },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (textOf (blockOf (c.text)).has_value()) << c.what;
}

TEST (SavedStateText, AllowsCommentsCharacterDataAndLargeHostRecords)
{
    const std::string commented = "<PARAMETERS><!-- kept --><![CDATA[x]]></PARAMETERS>";
    EXPECT_TRUE (textOf (blockOf (commented)).has_value());

    const std::string hostRecord = "<VST3PluginState><IComponent>" + std::string (200000, 'Q') + "</IComponent></VST3PluginState>";
    // The same block is refused under one set of limits and accepted under the other, so the
    // limits alone decide here.
    EXPECT_FALSE (textOf (blockOf (hostRecord)).has_value());
    EXPECT_TRUE (textOf (blockOf (hostRecord), StateTextLimits::hostRecord()).has_value());
}
