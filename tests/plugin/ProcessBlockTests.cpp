/*
 * Checks that processBlock gives, sample for sample, what a bare ReverbEngine gives with the same
 * parameter values. Each test takes a processor from preparedProcessor, feeds it testSignal blocks
 * and compares it with a ReferenceChain or with a second processor. The engines carry reverb from
 * block to block, so both sides must get the same stereo blocks in the same order, and a block
 * given to one side alone must leave its reverb as it was.
 */
#include "CorvanelAudioProcessor.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int announcedBlock = 256;

// The offset continues the sine of an earlier block: 256 samples at offset 256 follow 256 samples
// at offset 0. The 0.3 spike counts from the start of the block instead, falling on samples 0, 97,
// 194 and so on. Each channel has its own frequency, so swapped channels would show.
juce::AudioBuffer<float> testSignal (int channels, int samples, int offset = 0)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
        {
            const auto t = static_cast<float> (i + offset);
            buffer.setSample (ch, i, 0.6f * std::sin (0.013f * t * static_cast<float> (ch + 1)) + (i % 97 == 0 ? 0.3f : 0.0f));
        }
    return buffer;
}

// A processor with settings away from the defaults, so every control matters.
std::unique_ptr<CorvanelAudioProcessor> preparedProcessor()
{
    auto processor = std::make_unique<CorvanelAudioProcessor>();
    setPlain (*processor, "wet", 0.9f);
    setPlain (*processor, "size", 0.4f);
    setPlain (*processor, "predelay", 12.0f);
    setPlain (*processor, "lowcut", 150.0f);
    setPlain (*processor, "pregain", 0.8f);
    setPlain (*processor, "mod", 0.5f);
    setPlain (*processor, "quality", 2.0f);
    processor->prepareToPlay (sampleRate, announcedBlock);
    return processor;
}

// The same processing done by hand: the parameter values applied to a bare engine.
struct ReferenceChain
{
    // The values are read once, here, so the processor must already have its settings. A later
    // change to the processor has to be written into values by hand as well.
    explicit ReferenceChain (CorvanelAudioProcessor& processor)
    {
        for (const auto& info : velunor::parameterTable)
            values[info.parameter] = plainValue (processor, info.id);
        engine.prepare (sampleRate);
    }

    // Reads and writes channels 0 and 1 without a check, so the buffer needs at least two.
    void process (juce::AudioBuffer<float>& buffer)
    {
        const juce::ScopedNoDenormals noDenormals;
        applyToEngine (values, engine);
        std::vector<StereoFrame> frames (static_cast<size_t> (buffer.getNumSamples()));
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = { buffer.getSample (0, static_cast<int> (i)), buffer.getSample (1, static_cast<int> (i)) };
        engine.process (frames.data(), static_cast<int> (frames.size()));
        for (size_t i = 0; i < frames.size(); ++i)
        {
            buffer.setSample (0, static_cast<int> (i), frames[i].left);
            buffer.setSample (1, static_cast<int> (i), frames[i].right);
        }
    }

    ParameterSnapshot values;
    ReverbEngine engine;
};

// A failed ASSERT leaves only this helper, and the calling test goes on. The channel count limits
// the comparison to the first channels, which lets a four-channel buffer be held against a stereo
// one.
void expectSameSamples (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected, int channels)
{
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < actual.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << " sample " << i;
}
} // namespace

TEST (ProcessBlock, StereoBlocksRunTheEngineWithTheParameterValues)
{
    auto processor = preparedProcessor();
    ReferenceChain reference (*processor);
    juce::MidiBuffer midi;

    // Includes a block longer than announced, which grows the scratch buffer.
    for (const int length : { 256, 100, 1, 256, 700, 33 })
    {
        auto block = testSignal (2, length, length * 3);
        auto expected = block;
        processor->processBlock (block, midi);
        reference.process (expected);
        expectSameSamples (block, expected, 2);
    }
}

TEST (ProcessBlock, MonoAndEmptyBlocksPassUntouchedAndTheReverbContinues)
{
    auto processor = preparedProcessor();
    auto uninterrupted = preparedProcessor();
    juce::MidiBuffer midi;

    auto first = testSignal (2, 256);
    auto firstCopy = first;
    processor->processBlock (first, midi);
    uninterrupted->processBlock (firstCopy, midi);

    auto mono = testSignal (1, 128);
    const auto monoBefore = mono;
    processor->processBlock (mono, midi);
    expectSameSamples (mono, monoBefore, 1);

    juce::AudioBuffer<float> empty (2, 0);
    processor->processBlock (empty, midi);

    // The mono and empty blocks went to one processor only. Had either of them advanced or cleared
    // its reverb, this block would differ from the one the uninterrupted processor gives.
    auto next = testSignal (2, 256, 256);
    auto nextCopy = next;
    processor->processBlock (next, midi);
    uninterrupted->processBlock (nextCopy, midi);
    expectSameSamples (next, nextCopy, 2);
}

TEST (ProcessBlock, ChannelsBeyondTheFirstTwoAreSilenced)
{
    auto processor = preparedProcessor();
    auto stereoOnly = preparedProcessor();
    juce::MidiBuffer midi;

    auto quad = testSignal (4, 256);
    juce::AudioBuffer<float> stereo (2, 256);
    stereo.copyFrom (0, 0, quad, 0, 0, 256);
    stereo.copyFrom (1, 0, quad, 1, 0, 256);

    processor->processBlock (quad, midi);
    stereoOnly->processBlock (stereo, midi);

    expectSameSamples (quad, stereo, 2);
    // The magnitude is the largest absolute sample, so zero means the whole channel is silent.
    for (int ch = 2; ch < 4; ++ch)
        EXPECT_EQ (quad.getMagnitude (ch, 0, 256), 0.0f) << "channel " << ch;
}

TEST (ProcessBlock, ParameterChangesApplyFromTheNextBlock)
{
    auto processor = preparedProcessor();
    ReferenceChain reference (*processor);
    juce::MidiBuffer midi;

    auto block = testSignal (2, 256);
    auto expected = block;
    // One block before the change fills both engines with the same reverb, so the new values
    // arrive in the middle of a tail.
    processor->processBlock (block, midi);
    reference.process (expected);

    setPlain (*processor, "freeze", 1.0f);
    setPlain (*processor, "quality", 3.0f);
    reference.values[velunor::Parameter::freeze] = 1.0f;
    reference.values[velunor::Parameter::quality] = 3.0f;

    for (int i = 1; i < 4; ++i)
    {
        block = testSignal (2, 256, 256 * i);
        expected = block;
        processor->processBlock (block, midi);
        reference.process (expected);
        expectSameSamples (block, expected, 2);
    }
}
