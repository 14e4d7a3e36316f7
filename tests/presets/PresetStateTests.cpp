// The states the generator makes: each factory preset's state loads into the
// plug-in with exactly the values its source lists, and a value the plug-in
// would store differently from the source is refused.

#include "CorvanelAudioProcessor.h"
#include "PresetStates.h"
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Reads the value in the parameter's own units, not scaled to 0 to 1. The id must be one the
// processor has, since an unknown one gives a null pointer.
float plainValue (CorvanelAudioProcessor& processor, const juce::String& id)
{
    return processor.parameterState.getRawParameterValue (id)->load();
}

// Starts from the bank's first preset, so the other values are known to be accepted and a refusal
// can only come from the one replaced. An id the preset does not list changes nothing.
FactoryPreset presetWith (const juce::String& id, const juce::var& value)
{
    FactoryPreset preset { "Test", "d", factoryBank().front().values };
    for (auto& [listedId, listed] : preset.values)
        if (listedId == id)
            listed = value;
    return preset;
}
} // namespace

TEST (PresetStates, EachFactoryPresetLoadsWithTheValuesItsSourceLists)
{
    for (const auto& preset : factoryBank())
    {
        SCOPED_TRACE (preset.name);
        const auto state = processorStateFor (preset);

        // A new processor for each preset: a value the state failed to set would show up as the
        // default and not be hidden by the preset loaded before.
        CorvanelAudioProcessor processor;
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

        const auto listed = listedPlainValues (preset);
        // The loop below checks only what is listed, so the count makes sure that no parameter is
        // left out of it.
        EXPECT_EQ (listed.size(), 12u);
        for (const auto& [id, value] : listed)
            EXPECT_FLOAT_EQ (plainValue (processor, id), value) << id;

        // Saving it again gives the same bytes: the state is the plug-in's own.
        juce::MemoryBlock again;
        processor.getStateInformation (again);
        EXPECT_EQ (again, state);
    }
}

// Each row changes one value of an otherwise valid preset. Range, step and type are all refused,
// not clamped or rounded: 300 for predelay does not become the maximum, and 0.12345 for dry does
// not move to the nearest step.
TEST (PresetStates, RefusesValuesThePluginWouldStoreDifferently)
{
    struct Case
    {
        const char* why;
        juce::String id;
        juce::var value;
        const char* messagePart;
    };
    // Names must match exactly, so "sunny tape" fails where "Sunny Tape" is taken. A boolean is
    // refused even for the switch, which wants "On" or 1, and infinity is caught by the range
    // check.
    const Case cases[] = {
        { "above the range", "predelay", 300.0, "outside" },
        { "below the range", "lowcut", 10.0, "outside" },
        { "above the decay's top", "time", 1.0, "outside" },
        { "off the step grid", "dry", 0.12345, "off its step grid" },
        { "not a number", "size", juce::var(), "takes a number" },
        { "a name for a number", "size", "big", "takes a number in its own units" },
        { "a fraction for the character", "quality", 2.5, "not the index" },
        { "a character past the last", "quality", 4, "outside" },
        { "a name the character does not show", "quality", "Warm Tape", "cannot be \"Warm Tape\"" },
        { "a name spelled in another case", "quality", "sunny tape", "cannot be" },
        { "a fraction for the switch", "freeze", 0.5, "not the index" },
        { "neither a number nor a name", "freeze", juce::var (true), "takes one of the names it shows, or its index" },
        { "a name the switch does not show", "freeze", "Yes", "cannot be" },
        { "not finite", "wet", std::numeric_limits<double>::infinity(), "outside" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        try
        {
            processorStateFor (presetWith (c.id, c.value));
            ADD_FAILURE() << "accepted";
        }
        catch (const PresetBankError& error)
        {
            EXPECT_NE (std::string (error.what()).find (c.messagePart), std::string::npos) << error.what();
        }
    }
}

// "Sunny Tape" is index 2 and "On" is index 1. Equal bytes show that the state does not depend on
// which form the bank uses.
TEST (PresetStates, TheSwitchAndTheCharacterTakeTheirIndexToo)
{
    const auto byName = processorStateFor (presetWith ("quality", "Sunny Tape"));
    const auto byIndex = processorStateFor (presetWith ("quality", 2));
    EXPECT_EQ (byName, byIndex);
    EXPECT_EQ (processorStateFor (presetWith ("freeze", "On")), processorStateFor (presetWith ("freeze", 1)));
}

// Starts from a valid preset three times and breaks it in one way each: a parameter left out, one
// listed twice, and one the plug-in does not have.
TEST (PresetStates, AStateNamesEveryParameterOnce)
{
    auto missing = factoryBank().front();
    missing.values.erase (missing.values.begin() + 3);
    EXPECT_THROW (processorStateFor (missing), PresetBankError);

    auto twice = factoryBank().front();
    // The copy has the same value as the first entry, so it is the repetition that is refused, not
    // a conflict between values.
    twice.values.push_back (twice.values.front());
    EXPECT_THROW (processorStateFor (twice), PresetBankError);

    auto unknown = factoryBank().front();
    unknown.values.emplace_back ("width", 0.5);
    EXPECT_THROW (processorStateFor (unknown), PresetBankError);
}

// The tail after the state is 8 zero bytes, a record of N bytes, 8 bytes with N, and the
// 15-character tag, so N + 31 bytes in all.
TEST (PresetStates, TheVst3ComponentStateIsTheStateThenTheFrameworksBypassRecord)
{
    const auto state = processorStateFor (factoryBank().front());
    const auto component = vst3ComponentStateFor (state);

    ASSERT_GT (component.getSize(), state.getSize());
    EXPECT_EQ (std::memcmp (component.getData(), state.getData(), state.getSize()), 0);

    // After the state: eight zero bytes, the record, its size, the closing tag.
    const auto* tail = static_cast<const char*> (component.getData()) + state.getSize();
    const auto tailSize = component.getSize() - state.getSize();
    const juce::String tag ("JUCEPrivateData");
    // Must end the test on failure: the reads and subtractions below rely on room for both 8-byte
    // numbers, the tag and at least one byte of record.
    ASSERT_GT (tailSize, 16u + static_cast<size_t> (tag.length()));
    EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (tail), 0);
    EXPECT_EQ (juce::String (tail + tailSize - tag.length(), static_cast<size_t> (tag.length())), tag);

    // The size stands right before the tag, so it is found by counting back from the end: 15 bytes
    // for the tag and 8 for the number itself.
    const auto recordSize = static_cast<size_t> (juce::ByteOrder::littleEndianInt64 (tail + tailSize - tag.length() - 8));
    EXPECT_EQ (recordSize, tailSize - 16 - static_cast<size_t> (tag.length()));
    // The record starts after the eight zero bytes and is a serialised ValueTree whose type has
    // the same name as the closing tag.
    const auto record = juce::ValueTree::readFromData (tail + 8, recordSize);
    EXPECT_TRUE (record.hasType (tag));
    EXPECT_EQ (record.getProperty ("Bypass"), juce::var (false));
}

// Each code appears as its four ASCII letters in hex: "Otrl" is 4F 74 72 6C and "VeLo" is 56 65 4C
// 6F. Changing either code changes the class id that the preset files carry.
TEST (PresetStates, TheClassIdIsTheAudioModulesWithThePluginsCodes)
{
    // Manufacturer "Otrl" and plug-in "VeLo" in reading order after the framework's two words.
    EXPECT_EQ (vst3AudioModuleClassId(), "ABCDEF019182FAEB4F74726C56654C6F");
}
