// VST3 preset files through velunor-render, which loads the module through the
// framework's VST3 host: every factory preset loads with the values its source
// lists and renders as the processor does with them, a preset the tool saves
// loads back, and a file that is not a preset of this plug-in changes nothing.

#include "RenderToolSupport.h"

#include "PresetBank.h"
#include "Vst3PresetFormat.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <random>
#include <regex>

namespace
{
constexpr int floatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

std::vector<FactoryPreset> factoryBank()
{
    return readPresetBank (juce::File (VELUNOR_BANK_SOURCE).loadFileAsString());
}

juce::File factoryFile (const FactoryPreset& preset)
{
    return juce::File (VELUNOR_PRESETS_FOLDER).getChildFile ("VST3/" + preset.name + ".vstpreset");
}

// The "current" column of --list-params, by identifier.
std::map<std::string, std::string> currentValues (const std::string& listing)
{
    std::map<std::string, std::string> values;
    std::istringstream lines (listing);
    std::string line;
    const std::regex gap ("  +");
    while (std::getline (lines, line))
    {
        const std::vector<std::string> columns { std::sregex_token_iterator (line.begin(), line.end(), gap, -1), {} };
        if (columns.size() == 5)
            values[columns[0]] = columns[4];
    }
    return values;
}

// The value a listing shows, as a number in the parameter's units.
double numberIn (const std::string& shown)
{
    return juce::String (shown).upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
}

Vst3PresetFormat::Bytes bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* begin = static_cast<const uint8_t*> (block.getData());
    return { begin, begin + block.getSize() };
}

// A preset's values as settings for the processor in this process.
struct PresetSettings
{
    explicit PresetSettings (const FactoryPreset& preset)
    {
        for (const auto& [id, value] : preset.values)
            texts.emplace_back (id.toStdString(), value.toString().toStdString());
        for (const auto& [id, value] : texts)
            settings.push_back ({ id.c_str(), value.c_str(), value.c_str() });
    }

    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<Setting> settings;
};
} // namespace

TEST (RenderPresets, EachFactoryPresetLoadsWithTheValuesItsSourceLists)
{
    for (const auto& preset : factoryBank())
    {
        SCOPED_TRACE (preset.name);
        const auto run = runRender ({ "--list-params", "--preset", factoryFile (preset).getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto shown = currentValues (run.output);

        for (const auto& [id, listed] : preset.values)
        {
            SCOPED_TRACE (id);
            const auto found = shown.find (id.toStdString());
            ASSERT_NE (found, shown.end()) << run.output;
            if (listed.isString())
                EXPECT_EQ (found->second, listed.toString().toStdString());
            else
                // The listing prints the parameter's own text: as many decimals as its step has.
                EXPECT_NEAR (numberIn (found->second), static_cast<double> (listed), 0.0005 * std::max (1.0, std::abs (static_cast<double> (listed))));
        }
    }
}

TEST (RenderPresets, EachFactoryPresetRendersAsTheProcessorDoesWithItsValues)
{
    ScratchFolder scratch;
    const auto input = testSignal (48000.0, 2, 0.25);
    writeAudio (scratch.file ("in.wav"), input, floatWav);
    const auto frames = input.frames() + static_cast<size_t> (0.25 * 48000.0);

    for (const auto& preset : factoryBank())
    {
        SCOPED_TRACE (preset.name);
        const auto run = runRender ({ scratch.file ("in.wav").getFullPathName(), scratch.file ("out.wav").getFullPathName(),
                                      "--preset", factoryFile (preset).getFullPathName(), "--tail", "0.25" });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const PresetSettings values (preset);
        EXPECT_EQ (differenceBetween (readAudio (scratch.file ("out.wav")).audio,
                                      renderInProcess (input, 512, values.settings, frames)),
                   "");
    }
}

TEST (RenderPresets, ASavedPresetLoadsBackWithTheSameValues)
{
    ScratchFolder scratch;
    writeAudio (scratch.file ("in.wav"), testSignal (48000.0, 2, 0.1), floatWav);
    const juce::StringArray settings { "--set", "size=0.42", "--set", "predelay=33.3", "--set", "lowcut=433",
                                       "--set", "quality=Sunny Tape", "--set", "freeze=On", "--set", "mod=0.9" };

    auto save = juce::StringArray { scratch.file ("in.wav").getFullPathName(), scratch.file ("out.wav").getFullPathName(),
                                    "--save-preset", scratch.file ("mine.vstpreset").getFullPathName() };
    save.addArray (settings);
    const auto saved = runRender (save);
    ASSERT_EQ (saved.exitCode, 0) << saved.output;

    // Loaded on its own, into a fresh instance, it shows what --set made.
    auto direct = juce::StringArray { "--list-params" };
    direct.addArray (settings);
    const auto expected = runRender (direct);
    const auto loaded = runRender ({ "--list-params", "--preset", scratch.file ("mine.vstpreset").getFullPathName() });
    ASSERT_EQ (loaded.exitCode, 0) << loaded.output;
    EXPECT_EQ (currentValues (loaded.output), currentValues (expected.output));
    EXPECT_EQ (currentValues (loaded.output)["quality"], "Sunny Tape");

    // Hosts read it: the SDK's layout around the module's own class ID.
    const auto contents = Vst3PresetFormat::read (bytesOf (scratch.file ("mine.vstpreset")));
    ASSERT_TRUE (contents.has_value());
    EXPECT_EQ (contents->classId, "ABCDEF019182FAEB4F74726C56654C6F");
}

TEST (RenderPresets, AFactoryPresetSavedAgainHoldsTheSameComponentState)
{
    // The factory files hold exactly what the module itself saves with their values.
    ScratchFolder scratch;
    writeAudio (scratch.file ("in.wav"), testSignal (48000.0, 2, 0.05), floatWav);
    for (const auto& preset : factoryBank())
    {
        SCOPED_TRACE (preset.name);
        const auto run = runRender ({ scratch.file ("in.wav").getFullPathName(), scratch.file ("out.wav").getFullPathName(),
                                      "--tail", "0", "--preset", factoryFile (preset).getFullPathName(),
                                      "--save-preset", scratch.file ("again.vstpreset").getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto factory = Vst3PresetFormat::read (bytesOf (factoryFile (preset)));
        const auto again = Vst3PresetFormat::read (bytesOf (scratch.file ("again.vstpreset")));
        ASSERT_TRUE (factory && again);
        EXPECT_EQ (again->classId, factory->classId);
        EXPECT_EQ (again->componentState, factory->componentState);
    }
}

TEST (RenderPresets, RefusesWhatIsNotAPresetOfThisPluginAndLeavesNothing)
{
    ScratchFolder scratch;
    writeAudio (scratch.file ("in.wav"), testSignal (48000.0, 2, 0.05), floatWav);
    const auto factory = bytesOf (factoryFile (factoryBank().front()));

    const auto writeBytes = [&] (const char* name, const Vst3PresetFormat::Bytes& bytes)
    {
        // The framework deletes a file it is asked to fill with nothing.
        scratch.file (name).create();
        if (! bytes.empty())
            scratch.file (name).replaceWithData (bytes.data(), bytes.size());
    };
    writeBytes ("empty.vstpreset", {});
    writeBytes ("cut.vstpreset", { factory.begin(), factory.begin() + static_cast<long> (factory.size() / 2) });
    auto other = factory;
    other[8 + 31] = other[8 + 31] == 'F' ? 'E' : 'F'; // another plug-in's class
    writeBytes ("other.vstpreset", other);
    auto emptyState = Vst3PresetFormat::read (factory);
    emptyState->componentState = { 'n', 'o', 'p', 'e' };
    writeBytes ("nonsense-state.vstpreset", Vst3PresetFormat::write (*emptyState));
    // Audio given as the preset; not the input itself, which the tool refuses as a name clash.
    scratch.file ("in.wav").copyFileTo (scratch.file ("audio.wav"));

    struct Case
    {
        juce::StringArray options;
        int exitCode;
        const char* mentions;
    };
    const auto path = [&] (const char* name) { return scratch.file (name).getFullPathName(); };
    const Case cases[] = {
        { { "--preset", path ("missing.vstpreset") }, 3, "no such file" },
        { { "--preset", path ("empty.vstpreset") }, 3, "the file is empty" },
        { { "--preset", path ("audio.wav") }, 3, "not a VST3 preset file" },
        { { "--preset", path ("cut.vstpreset") }, 3, "not a VST3 preset file" },
        { { "--preset", path ("other.vstpreset") }, 3, "the preset of another plug-in, not of Velunor" },
        { { "--preset", path ("other.vstpreset"), "--state", path ("s.state") }, 2, "give one of them" },
        { { "--preset", factoryFile (factoryBank().front()).getFullPathName(), "--plugin", lv2Bundle().getFullPathName() },
          2, "needs a VST3 module" },
        { { "--save-preset", path ("p.vstpreset"), "--plugin", lv2Bundle().getFullPathName(), "--tail", "0.25" },
          2, "needs a VST3 module" },
        { { "--save-preset", scratch.file ("no/such/folder/p.vstpreset").getFullPathName() }, 5, "cannot write into" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.options.joinIntoString (" "));
        juce::StringArray arguments { path ("in.wav"), path ("out.wav") };
        arguments.addArray (c.options);
        const auto run = runRender (arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
        EXPECT_NE (run.output.find (c.mentions), std::string::npos) << run.output;
        EXPECT_FALSE (scratch.file ("out.wav").exists());
        EXPECT_FALSE (scratch.file ("p.vstpreset").exists());
        scratch.file ("out.wav").deleteFile();
    }

    // A well-formed file whose state the plug-in does not accept changes nothing
    // (a framework that reports the refusal makes it an unreadable preset).
    const auto ignored = runRender ({ "--list-params", "--preset", path ("nonsense-state.vstpreset") });
    if (ignored.exitCode == 0)
        EXPECT_EQ (currentValues (ignored.output), currentValues (runRender ({ "--list-params" }).output)) << ignored.output;
    else
        EXPECT_EQ (ignored.exitCode, 3) << ignored.output;
}

TEST (RenderPresets, DamagedPresetFilesLoadOrAreRefusedPromptly)
{
    ScratchFolder scratch;
    const auto factory = bytesOf (factoryFile (factoryBank().back()));
    std::mt19937 random (3);
    for (int round = 0; round < 24; ++round)
    {
        auto damaged = factory;
        for (int edit = 0; edit < 1 + round % 4; ++edit)
        {
            const auto at = random() % damaged.size();
            if (round % 6 == 5)
                damaged.resize (at);
            else
                damaged[at] = static_cast<uint8_t> (random());
        }
        scratch.file ("damaged.vstpreset").replaceWithData (damaged.data(), damaged.size());

        // runCommand gives up after two minutes; these take a fraction of a second.
        const auto run = runRender ({ "--list-params", "--preset", scratch.file ("damaged.vstpreset").getFullPathName() });
        EXPECT_TRUE (run.exitCode == 0 || run.exitCode == 3) << "round " << round << ": " << run.output;
    }
}
