// What the processor answers that a VST3 host does not show: its name, the bus
// layouts it takes when asked directly, program calls that change nothing, and
// the shortened texts a narrow display asks for. What a VST3 host does see (buses,
// tail, latency, programs, every parameter's ID, range, default and texts) is held
// to tests/host/golden/parameters.txt by module.parameter_listing.

#include "CorvanelAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorAnswers, IsCalledVelunor)
{
    CorvanelAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Velunor");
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

// There is one unnamed program; choosing or renaming programs changes nothing,
// and no parameter moves.
TEST (ProcessorAnswers, ProgramCallsChangeNothing)
{
    CorvanelAudioProcessor processor;
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "renamed");

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    for (const int index : { 0, 1, 5, -1 })
        EXPECT_EQ (processor.getProgramName (index), "") << "program " << index;

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before);
}

// A host with little room asks a continuous parameter for a shorter text: the
// printed value cut short, never rounded again or given a unit.
TEST (ProcessorAnswers, AShorterTextIsThePrintedValueCut)
{
    CorvanelAudioProcessor processor;
    auto& predelay = *processor.parameterState.getParameter ("predelay");
    const auto position = predelay.convertTo0to1 (176.77f);

    EXPECT_EQ (predelay.getText (position, 100), "176.8");
    EXPECT_EQ (predelay.getText (position, 4), "176.");
    EXPECT_EQ (predelay.getText (position, 3), "176");
}
