// The LV2 build as hosts that were not written here see it: Debian's lv2info
// lists the presets by name, and a lilv host (velunor-lv2-probe) restores each
// one and reads the parameters' values the plug-in reports.

#include "Lv2PresetTurtle.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::String pluginUri (JucePlugin_LV2URI);

juce::File bundle() { return juce::File (VELUNOR_LV2_BUNDLE_PATH); }

// Each insertion goes to the front, so they are made in reverse: the command ends up as the probe,
// the bundle, the plug-in's URI and then the caller's arguments.
CommandRun probe (juce::StringArray arguments)
{
    arguments.insert (0, pluginUri);
    arguments.insert (0, bundle().getFullPathName());
    arguments.insert (0, VELUNOR_LV2_PROBE);
    return runCommand (arguments);
}

// The values a probe run reports, by parameter identifier.
std::map<juce::String, float> reportedValues (const CommandRun& run)
{
    std::map<juce::String, float> values;
    for (const auto& line : juce::StringArray::fromLines (juce::String (run.output)))
    {
        if (line.isEmpty())
            continue;
        const auto property = line.upToFirstOccurrenceOf ("\t", false, false);
        EXPECT_TRUE (property.startsWith (pluginUri + ":")) << line;
        // The identifier is what follows the URI's last colon: a line with the plug-in's URI,
        // ":lowcut", a tab and "80" gives lowcut = 80. A property reported twice keeps its last
        // value.
        values[property.fromLastOccurrenceOf (":", false, false)] = line.fromFirstOccurrenceOf ("\t", false, false).getFloatValue();
    }
    return values;
}

#if VELUNOR_LV2_ANSWERS_PATCH_GET
// The sizes are compared first, so an extra parameter fails even though the loop visits only the
// expected ones. The function returns void because ASSERT_NE needs that; a missing parameter ends
// this helper, not the calling test.
void expectValues (const std::map<juce::String, float>& reported, const std::map<juce::String, float>& expected)
{
    EXPECT_EQ (reported.size(), expected.size());
    for (const auto& [id, value] : expected)
    {
        const auto found = reported.find (id);
        ASSERT_NE (found, reported.end()) << id << " was not reported";
        EXPECT_NEAR (found->second, value, halfStepOf (id)) << id;
    }
}
#endif
} // namespace

TEST (Lv2Presets, Lv2infoListsEachPresetByNameAndNoneWithoutOne)
{
    // LV2_PATH names folders that contain bundles, not bundles themselves, hence the parent
    // directory.
    const auto info = runCommand ({ "env", "LV2_PATH=" + bundle().getParentDirectory().getFullPathName(), "lv2info", pluginUri });
    ASSERT_EQ (info.exitCode, 0) << info.output;

    const auto lines = juce::StringArray::fromLines (juce::String (info.output));
    // The match is on the whole line, including the tab before and the space after. indexOf gives
    // -1 if the heading is absent, which the next line turns into a failure showing the output.
    const auto first = lines.indexOf ("\tPresets: ");
    ASSERT_GE (first, 0) << info.output;

    juce::StringArray listed;
    // Preset names are indented by a tab and then a space. The first line without that indent
    // belongs to the next section and ends the list.
    for (int i = first + 1; i < lines.size() && lines[i].startsWith ("\t "); ++i)
        listed.add (lines[i].trim());

    juce::StringArray expected;
    for (const auto& preset : factoryBank())
        expected.add (preset.name);
    // lv2info need not keep the bank's order, so both lists are sorted, with case counted, before
    // they are compared.
    listed.sort (false);
    expected.sort (false);
    EXPECT_EQ (listed, expected) << info.output;
    EXPECT_FALSE (listed.contains ({}));
}

TEST (Lv2Presets, ALilvHostFindsEachPresetUnderItsUri)
{
    const auto run = probe ({ "presets" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::StringArray expected;
    for (const auto& preset : factoryBank())
        expected.add (Lv2PresetTurtle::presetUri (pluginUri, preset) + "\t" + preset.name);
    // The output ends in a newline, which fromLines would turn into an extra empty entry; trimEnd
    // removes it first.
    auto listed = juce::StringArray::fromLines (juce::String (run.output).trimEnd());
    listed.sort (false);
    expected.sort (false);
    EXPECT_EQ (listed, expected);
}

#if VELUNOR_LV2_ANSWERS_PATCH_GET

// No preset is restored here, so these twelve values are the plug-in's own defaults and have to
// change together with them.
TEST (Lv2Parameters, AFreshInstanceReportsItsDefaultsWhenAsked)
{
    const auto run = probe ({ "values" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    expectValues (reportedValues (run), { { "dry", 1.0f }, { "wet", 0.35f }, { "size", 0.75f }, { "time", 0.75f },
                                          { "predelay", 0.0f }, { "tone", 0.45f }, { "diffusion", 0.7f },
                                          { "lowcut", 80.0f }, { "pregain", 0.2f }, { "freeze", 0.0f },
                                          { "mod", 0.0f }, { "quality", 1.0f } });
}

TEST (Lv2Parameters, AskingForOneParameterReportsThatOne)
{
    const auto run = probe ({ "values", "--property", pluginUri + ":lowcut" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // A list of one also proves that the other parameters stayed silent, because expectValues
    // compares the number of entries.
    expectValues (reportedValues (run), { { "lowcut", 80.0f } });
}

TEST (Lv2Parameters, EachRestoredPresetReportsTheValuesItsSourceLists)
{
    for (const auto& preset : factoryBank())
    {
        SCOPED_TRACE (preset.name);
        // Each preset gets a new probe process and so a new instance, which keeps values from the
        // preset before it from hiding one that was not restored.
        const auto run = probe ({ "values", "--preset", Lv2PresetTurtle::presetUri (pluginUri, preset) });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        expectValues (reportedValues (run), listedPlainValues (preset));
    }
}

#else

// The framework this build uses does not answer patch:Get: a host that asks for
// the values hears nothing (the fault patches/juce-7.0.5/0010 fixes).
TEST (Lv2Parameters, AnUnfixedFrameworkLeavesAPatchGetUnanswered)
{
    const auto run = probe ({ "values" });
    // Silence is no error to the probe: it still exits with 0 and just prints no lines. A non-zero
    // code would mean it never got as far as asking.
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (reportedValues (run).empty()) << run.output;
}

#endif
