#include "CorvanelAudioProcessor.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
std::vector<float> plainValues (CorvanelAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back (dynamic_cast<juce::RangedAudioParameter&> (*p).convertFrom0to1 (p->getValue()));
    return values;
}

juce::MemoryBlock saveState (CorvanelAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

juce::MemoryBlock stateFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

// A processor whose parameters all differ from their defaults.
void moveEveryParameter (CorvanelAudioProcessor& processor)
{
    setPlain (processor, "dry", 0.5f);
    setPlain (processor, "wet", 1.2f);
    setPlain (processor, "size", 0.3f);
    setPlain (processor, "time", 0.95f);
    setPlain (processor, "predelay", 42.5f);
    setPlain (processor, "tone", 0.8f);
    setPlain (processor, "diffusion", 0.1f);
    setPlain (processor, "lowcut", 300.0f);
    setPlain (processor, "pregain", 3.0f);
    setPlain (processor, "freeze", 1.0f);
    setPlain (processor, "mod", 0.6f);
    setPlain (processor, "quality", 3.0f);
}
} // namespace

TEST (State, RoundTripIntoAFreshInstance)
{
    CorvanelAudioProcessor source;
    moveEveryParameter (source);
    const auto saved = saveState (source);

    CorvanelAudioProcessor target;
    const auto defaults = plainValues (target);
    target.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    EXPECT_EQ (plainValues (target), plainValues (source));
    EXPECT_NE (plainValues (target), defaults);
    EXPECT_EQ (saveState (target), saved);
}

TEST (State, ByteLayoutOfAFreshInstance)
{
    CorvanelAudioProcessor processor;
    const auto block = saveState (processor);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());

    ASSERT_GT (block.getSize(), 9u);
    const unsigned char magic[] = { 0x56, 0x43, 0x32, 0x21 };
    EXPECT_EQ (std::memcmp (bytes, magic, 4), 0);

    const auto textLength = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ (block.getSize(), textLength + 9u);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String text (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + 8)), textLength);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    EXPECT_EQ (xml->getNumChildElements(), 12);
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_TRUE (child->hasAttribute ("id"));
        EXPECT_TRUE (child->hasAttribute ("value"));
    }
    EXPECT_EQ (xml->getChildByAttribute ("id", "quality")->getDoubleAttribute ("value"), 1.0);
}

TEST (State, RejectedBlocksChangeNothing)
{
    CorvanelAudioProcessor donor;
    moveEveryParameter (donor);
    const auto good = saveState (donor);
    const auto* goodBytes = static_cast<const char*> (good.getData());

    const auto withBytes = [&] (std::initializer_list<std::pair<size_t, unsigned char>> edits)
    {
        juce::MemoryBlock copy (good);
        for (const auto& [offset, value] : edits)
            copy[offset] = static_cast<char> (value);
        return copy;
    };

    struct Case { const char* what; juce::MemoryBlock block; };
    const Case cases[] = {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (goodBytes, 8) },
        { "wrong magic", withBytes ({ { 0, 0x57 } }) },
        { "zero length", withBytes ({ { 4, 0 }, { 5, 0 }, { 6, 0 }, { 7, 0 } }) },
        { "length with top bit", withBytes ({ { 7, 0x80 } }) },
        { "other root", stateFromXml ("<SETTINGS><PARAM id=\"dry\" value=\"0.5\"/></SETTINGS>") },
        { "not XML", withBytes ({ { 8, 'x' }, { 9, 'y' }, { 10, 'z' } }) },
    };

    for (const auto& c : cases)
    {
        CorvanelAudioProcessor processor;
        const auto before = plainValues (processor);
        processor.setStateInformation (c.block.getData(), static_cast<int> (c.block.getSize()));
        EXPECT_EQ (plainValues (processor), before) << c.what;
    }
}

TEST (State, RootNameIsComparedWithoutCase)
{
    CorvanelAudioProcessor processor;
    const auto block = stateFromXml ("<parameters><PARAM id=\"dry\" value=\"0.5\"/></parameters>");
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (plainValue (processor, "dry"), 0.5f);
}

TEST (State, MissingChildrenKeepTheirValueAndBareChildrenTakeTheDefault)
{
    CorvanelAudioProcessor processor;
    setPlain (processor, "mod", 0.6f);
    setPlain (processor, "wet", 1.2f);

    const auto block = stateFromXml ("<PARAMETERS>"
                                     "<PARAM id=\"dry\" value=\"0.25\"/>"
                                     "<PARAM id=\"wet\"/>"
                                     "<PARAM id=\"time\" value=\"1.0\"/>"
                                     "<PARAM id=\"unknown\" value=\"7\"/>"
                                     "</PARAMETERS>");
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    EXPECT_EQ (plainValue (processor, "dry"), 0.25f);
    EXPECT_FLOAT_EQ (plainValue (processor, "wet"), 0.35f); // child without a value: default
    EXPECT_EQ (plainValue (processor, "time"), 0.999f); // clamped to the range
    EXPECT_NEAR (plainValue (processor, "mod"), 0.6f, 1e-6f); // no child: unchanged

    // Children the processor does not know survive the next save.
    const auto saved = saveState (processor);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByAttribute ("id", "unknown"), nullptr);
    ASSERT_NE (xml->getChildByAttribute ("id", "mod"), nullptr);
    EXPECT_NEAR (xml->getChildByAttribute ("id", "mod")->getDoubleAttribute ("value"), 0.6, 1e-6);
}
