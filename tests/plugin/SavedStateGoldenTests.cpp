// Every state Velunor has written loads exactly as it did: the states in
// tests/plugin/saved-states restore the values listed beside them, into the tree the
// framework's own XML reading would have made of them (these files are ours and
// trusted, so the framework may read them here, and only here).

#include "CorvanelAudioProcessor.h"
#include "SavedState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

namespace
{
const juce::File goldenFolder { VELUNOR_SAVED_STATES_DIR };

struct Golden
{
    juce::String file;
    std::map<juce::String, float> values;
};

std::vector<Golden> goldens()
{
    std::vector<Golden> list;
    std::istringstream lines (goldenFolder.getChildFile ("expected-values.txt").loadFileAsString().toStdString());
    for (std::string line; std::getline (lines, line);)
    {
        if (line.empty() || line.front() == '#')
            continue;
        std::istringstream words (line);
        std::string word;
        words >> word;
        Golden golden { word, {} };
        while (words >> word)
        {
            const auto equals = word.find ('=');
            golden.values[word.substr (0, equals)] = std::strtof (word.c_str() + equals + 1, nullptr);
        }
        list.push_back (golden);
    }
    return list;
}

juce::MemoryBlock load (const juce::String& name)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (goldenFolder.getChildFile (name).loadFileAsData (block)) << name;
    return block;
}

juce::MemoryBlock save (CorvanelAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

std::map<juce::String, float> valuesOf (CorvanelAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters())
    {
        const auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        values[ranged.paramID] = ranged.convertFrom0to1 (ranged.getValue());
    }
    return values;
}

// What the framework's reader made of the same trusted block, with each parameter's
// value taken as a number, as the processor has always taken it.
juce::ValueTree frameworkReading (const juce::MemoryBlock& block, const juce::StringArray& parameterIds)
{
    auto tree = juce::ValueTree::fromXml (*juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize())));
    for (auto child : tree)
        if (parameterIds.contains (child["id"].toString()))
            child.setProperty ("value", child["value"].toString().getDoubleValue(), nullptr);
    return tree;
}

juce::StringArray parameterIds()
{
    juce::StringArray ids;
    for (const auto& info : velunor::parameterTable)
        ids.add (info.id);
    return ids;
}
} // namespace

TEST (SavedStateGoldens, EveryStateEverWrittenRestoresTheValuesItDidBefore)
{
    const auto list = goldens();
    ASSERT_EQ (list.size(), 15u) << "a fresh instance, every parameter moved, thirteen factory presets";

    for (const auto& golden : list)
    {
        CorvanelAudioProcessor processor;
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (0.123f);

        const auto block = load (golden.file);
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (valuesOf (processor), golden.values) << golden.file;
    }
}

TEST (SavedStateGoldens, TheReaderBuildsTheTreeTheFrameworkDid)
{
    for (const auto& golden : goldens())
    {
        const auto block = load (golden.file);
        const auto document = readSavedState (block.getData(), static_cast<int> (block.getSize()), "PARAMETERS", parameterIds());
        ASSERT_TRUE (document.has_value()) << golden.file;
        const auto tree = parameterTreeFor (*document, parameterIds());
        EXPECT_TRUE (tree.isEquivalentTo (frameworkReading (block, parameterIds())))
            << golden.file << "\n" << tree.toXmlString() << "\n" << frameworkReading (block, parameterIds()).toXmlString();
    }
}

TEST (SavedStateGoldens, ARestoredStateSavesAgainAsItWasWritten)
{
    // Byte for byte only where this framework writes the states as the one that wrote the files.
    CorvanelAudioProcessor fresh;
    const bool sameWriter = save (fresh) == load ("fresh-instance.state");

    for (const auto& golden : goldens())
    {
        const auto block = load (golden.file);
        CorvanelAudioProcessor processor;
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        const auto saved = save (processor);

        if (sameWriter)
        {
            EXPECT_EQ (saved, block) << golden.file;
        }

        CorvanelAudioProcessor again;
        again.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        EXPECT_EQ (save (again), saved) << golden.file;
        EXPECT_EQ (valuesOf (again), golden.values) << golden.file;
    }
}
