// The files the build wrote from the bank: one per preset and no other, each
// holding the state the plug-in saves with the preset's values, and the same
// files in the LV2 bundle.

#include "Lv2PresetTurtle.h"
#include "PresetStates.h"
#include "PresetTestSupport.h"
#include "Vst3PresetFormat.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
juce::File presetsFolder() { return juce::File (VELUNOR_PRESETS_FOLDER); }

// Lists plain files directly in the folder, not in its subfolders. A set drops the order in which
// the file system returns them, so two listings compare by content alone.
std::set<juce::String> fileNamesIn (const juce::File& folder, const juce::String& pattern)
{
    std::set<juce::String> names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, pattern, juce::File::findFiles))
        names.insert (entry.getFile().getFileName());
    return names;
}

// Copies the block into the type the preset reader takes and returns, so that a file's bytes and a
// freshly made state can be compared directly.
Vst3PresetFormat::Bytes bytesOf (const juce::MemoryBlock& block)
{
    const auto* begin = static_cast<const uint8_t*> (block.getData());
    return { begin, begin + block.getSize() };
}
} // namespace

TEST (FactoryFiles, OneVst3PresetPerBankEntryAndNoOther)
{
    std::set<juce::String> expected;
    for (const auto& preset : factoryBank())
        expected.insert (preset.name + ".vstpreset");
    // Comparing whole sets catches a missing file and a leftover one alike. The pattern is "*" so
    // that a stray file with another extension also fails.
    EXPECT_EQ (fileNamesIn (presetsFolder().getChildFile ("VST3"), "*"), expected);
}

TEST (FactoryFiles, EachVst3PresetHoldsTheModulesStateForItsValues)
{
    for (const auto& preset : factoryBank())
    {
        SCOPED_TRACE (preset.name);
        juce::MemoryBlock file;
        // A file that cannot be read ends the test here, and the presets after it are not checked.
        ASSERT_TRUE (presetsFolder().getChildFile ("VST3/" + preset.name + ".vstpreset").loadFileAsData (file));

        const auto contents = Vst3PresetFormat::read (bytesOf (file));
        ASSERT_TRUE (contents.has_value());
        EXPECT_EQ (contents->classId, vst3AudioModuleClassId());
        // The expected bytes are made anew from the bank, first the processor's state and then the
        // VST3 wrapping of it, so files written from an older bank fail.
        EXPECT_EQ (contents->componentState, bytesOf (vst3ComponentStateFor (processorStateFor (preset))));
    }
}

TEST (FactoryFiles, TheLv2BundleHoldsEachPresetWithItsState)
{
    const juce::File bundle (VELUNOR_LV2_BUNDLE_PATH);
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    const auto bank = factoryBank();

    std::set<juce::String> expected;
    for (const auto& preset : bank)
    {
        SCOPED_TRACE (preset.name);
        const auto fileName = Lv2PresetTurtle::presetFileName (preset);
        // fileName is a path relative to the bundle, as the manifest's rdfs:seeAlso gives it. Only
        // its last part is kept, to match the bare names listed from the presets folder below.
        expected.insert (juce::File::createFileWithoutCheckingPath (fileName).getFileName());

        const auto turtle = bundle.getChildFile (fileName).loadFileAsString();
        EXPECT_EQ (turtle, Lv2PresetTurtle::presetFile (JucePlugin_LV2URI, preset, processorStateFor (preset)));
        EXPECT_TRUE (manifest.contains ("<" + Lv2PresetTurtle::presetUri (JucePlugin_LV2URI, preset) + ">"));
        EXPECT_TRUE (manifest.contains ("rdfs:seeAlso <" + fileName + ">"));
    }
    EXPECT_EQ (fileNamesIn (bundle.getChildFile ("presets"), "*"), expected);

    // The framework's preset for the single unnamed program is gone.
    EXPECT_FALSE (manifest.contains ("rdfs:label \"\""));
    EXPECT_FALSE (manifest.contains (":Program>"));
}
