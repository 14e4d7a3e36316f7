// The bank source as the generator reads it: what it accepts, what it refuses,
// and that no text makes it do anything but return presets or refuse.

#include "PresetBank.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// The argument is pasted in as raw JSON, so a case can pass an object, a bare number or several
// presets joined by commas. An empty string gives an empty array.
juce::String bankWith (const juce::String& presets)
{
    return R"({ "presets": [ )" + presets + " ] }";
}

// The name is not escaped, so JSON escapes in it take effect: the C++ literal "Big\\tHall" puts a
// backslash and a t into the text, which JSON reads as a tab.
juce::String presetNamed (const juce::String& name)
{
    return R"({ "name": ")" + name + R"(", "description": "d", "parameters": { "dry": 1.0 } })";
}
} // namespace

TEST (PresetBank, ReadsNamesDescriptionsAndValuesInOrder)
{
    const auto presets = readPresetBank (bankWith (
        R"({ "name": "Small Room", "description": "A room.", "parameters": { "size": 0.2, "quality": "Clean 48k", "dry": 1 } })"));

    ASSERT_EQ (presets.size(), 1u);
    EXPECT_EQ (presets[0].name, "Small Room");
    EXPECT_EQ (presets[0].description, "A room.");
    ASSERT_EQ (presets[0].values.size(), 3u);
    EXPECT_EQ (presets[0].values[0].first, "size");
    // Values stay variants, unchecked against any parameter at this stage: a number remains a
    // number and "Clean 48k" remains text.
    EXPECT_DOUBLE_EQ (static_cast<double> (presets[0].values[0].second), 0.2);
    EXPECT_EQ (presets[0].values[1].second.toString(), "Clean 48k");
    EXPECT_EQ (presets[0].values[2].first, "dry");
}

TEST (PresetBank, RefusesWhatCannotBecomeFiles)
{
    struct Case
    {
        const char* why;
        juce::String text;
        // Part of the refusal's message. Checking it makes sure that a text is refused for the
        // reason its row is about and not for some other flaw.
        const char* messagePart;
    };
    // Several rows sit just past a limit: 65 characters where 64 is the most, or "Big Hall" beside
    // "Big-Hall", which differ as file names but both reduce to the slug "big-hall". The rows with
    // "parameters": {} fail on an earlier field.
    const Case cases[] = {
        { "not JSON", "{ presets: ", "not JSON" },
        { "no presets array", R"({ "preset": [] })", "\"presets\" array" },
        { "an empty bank", bankWith (""), "at least one preset" },
        { "a preset that is not an object", bankWith ("42"), "preset 1 is not an object" },
        { "no name", bankWith (R"({ "description": "d", "parameters": {} })"), "\"name\" must be a text" },
        { "a number for a name", bankWith (R"({ "name": 3, "description": "d", "parameters": {} })"), "\"name\"" },
        { "no description", bankWith (R"({ "name": "A", "parameters": {} })"), "\"description\"" },
        { "parameters as a list", bankWith (R"({ "name": "A", "description": "d", "parameters": [ 1 ] })"),
          "\"parameters\" must be an object" },
        { "no parameters", bankWith (R"({ "name": "A", "description": "d" })"), "\"parameters\"" },
        { "an empty name", bankWith (presetNamed ("")), "1 to 64 characters" },
        { "a name with a leading space", bankWith (presetNamed (" Hall")), "leading or trailing" },
        { "a name too long for a browser", bankWith (presetNamed (juce::String::repeatedString ("x", 65))), "1 to 64" },
        { "a slash", bankWith (presetNamed ("Room/Hall")), "file name" },
        { "a colon", bankWith (presetNamed ("Hall: big")), "file name" },
        { "a question mark", bankWith (presetNamed ("Hall?")), "file name" },
        { "a leading dot", bankWith (presetNamed (".hidden")), "file name" },
        { "a trailing dot", bankWith (presetNamed ("Hall.")), "file name" },
        { "a tab", bankWith (presetNamed ("Big\\tHall")), "control character" },
        { "the same name twice", bankWith (presetNamed ("Hall") + "," + presetNamed ("Hall")), "two presets" },
        { "names equal but for case", bankWith (presetNamed ("Hall") + "," + presetNamed ("HALL")), "two presets" },
        { "names with the same LV2 identifier", bankWith (presetNamed ("Big Hall") + "," + presetNamed ("Big-Hall")),
          "reduces to" },
        { "a name without letters or digits", bankWith (presetNamed ("---")), "letters or digits" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        try
        {
            readPresetBank (c.text);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted";
        }
        catch (const PresetBankError& error)
        {
            EXPECT_NE (std::string (error.what()).find (c.messagePart), std::string::npos) << error.what();
        }
    }
}

// Letters are lowered, and a run of anything but ASCII letters and digits becomes one dash, with
// none at either end. So "  Tape -- Hall 2 " gives "tape-hall-2", and in "Café Hall" the é and the
// space together make the single dash of "caf-hall".
TEST (PresetBank, SlugsAreLowerCaseWordsJoinedByDashes)
{
    EXPECT_EQ (presetSlug ("Small Room"), "small-room");
    EXPECT_EQ (presetSlug ("Lo-Fi Closet"), "lo-fi-closet");
    EXPECT_EQ (presetSlug ("  Tape -- Hall 2 "), "tape-hall-2");
    EXPECT_EQ (presetSlug ("Café Hall"), "caf-hall");
    EXPECT_EQ (presetSlug ("!!!"), "");
}

TEST (PresetBank, AnyMangledBankIsReadOrRefusedNeverMisread)
{
    const auto source = juce::File (VELUNOR_BANK_SOURCE).loadFileAsString();
    const auto* bytes = source.toRawUTF8();
    const auto size = source.getNumBytesAsUTF8();

    // The fixed seed makes each run damage the bank in the same way, so a failing round can be
    // repeated.
    std::mt19937 random (11);
    for (int round = 0; round < 400; ++round)
    {
        // Edits work on bytes, not characters, so they can also split a multi-byte character and
        // leave broken UTF-8 for the reader.
        std::string mangled (bytes, size);
        const auto edits = 1 + random() % 8;
        for (unsigned edit = 0; edit < edits; ++edit)
        {
            // The remainder keeps the position inside the string, which requires that it is not
            // empty. An erase that asks for more bytes than are left just stops at the end.
            const auto at = random() % mangled.size();
            switch (random() % 3)
            {
                case 0: mangled[at] = static_cast<char> (random() % 256); break;
                case 1: mangled.erase (at, 1 + random() % 16); break;
                // These characters carry meaning in JSON, so an insertion often changes the
                // structure and not just a name or a description.
                default: mangled.insert (at, 1, "{}[]\",:0e-"[random() % 10]); break;
            }
            // An erase can take the last bytes, and the next edit would then divide by a size of
            // zero.
            if (mangled.empty())
                mangled = "x";
        }

        try
        {
            for (const auto& preset : readPresetBank (juce::String::fromUTF8 (mangled.data(), static_cast<int> (mangled.size()))))
            {
                // Whatever is read is a usable preset.
                EXPECT_FALSE (preset.name.isEmpty());
                EXPECT_FALSE (presetSlug (preset.name).isEmpty());
            }
        }
        catch (const PresetBankError&)
        {
        }
    }
}

TEST (PresetBank, TheFactoryBankReads)
{
    const auto bank = factoryBank();
    // A lower bound, so presets can be added without touching this test.
    EXPECT_GE (bank.size(), 10u);
    for (const auto& preset : bank)
        EXPECT_FALSE (preset.description.isEmpty()) << preset.name;
}
