#include "CorvanelAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorAnswers, WhatTheHostIsTold)
{
    CorvanelAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Velunor");
    EXPECT_EQ (processor.getTailLengthSeconds(), 8.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getProgramName (5), "");
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
}

TEST (ProcessorAnswers, OneStereoBusEachWay)
{
    CorvanelAudioProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
}

TEST (ProcessorAnswers, OnlyStereoInAndOutIsSupported)
{
    CorvanelAudioProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto quad = juce::AudioChannelSet::quadraphonic();

    struct Case { juce::Array<juce::AudioChannelSet> inputs, outputs; bool supported; };
    const Case cases[] = {
        { { stereo }, { stereo }, true },
        { { mono }, { mono }, false },
        { { stereo }, { mono }, false },
        { { mono }, { stereo }, false },
        { {}, { stereo }, false },
        { { stereo }, {}, false },
        { { quad }, { quad }, false },
        { { juce::AudioChannelSet::disabled() }, { stereo }, false },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = cases[i].inputs;
        layout.outputBuses = cases[i].outputs;
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), cases[i].supported) << "case " << i;
    }
}

TEST (ProcessorAnswers, CreatesItsEditor)
{
    CorvanelAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (editor->getHeight(), 560);
}
