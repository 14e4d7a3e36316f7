#pragma once

#include "EngineControls.h"
#include "ReverbEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <optional>
#include <vector>

// The object the host talks to: stereo buses, the twelve parameters, the saved
// state, and the reverb engine run once per block.
class CorvanelAudioProcessor : public juce::AudioProcessor
{
public:
    CorvanelAudioProcessor();
    ~CorvanelAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
   #if JUCE_AUDIO_PROCESSOR_CAN_CHECK_STATE
    // Lets the wrapper tell the host when setStateInformation would ignore a state.
    bool canRestoreStateInformation (const void* data, int sizeInBytes) override;
   #endif
   #if JUCE_AUDIO_PROCESSOR_HAS_LARGEST_STATE_SIZE
    // Lets the wrappers stop reading a host's stream past any state this one accepts.
    juce::int64 getLargestStateInformationSize() const override;
   #endif

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Owns the parameters; the editor binds to it and the saved state is its tree.
    juce::AudioProcessorValueTreeState parameterState;

private:
    // Loads each parameter's current value once, at the start of a block.
    ParameterSnapshot readParameters() const;
    // Writes into a copy of the tree the value each parameter holds.
    void writeHeldValues (juce::ValueTree& state) const;
    // Adds the current value of every parameter a restored tree leaves out.
    void keepParametersMissingFrom (juce::ValueTree& restored) const;
    // The tree a saved state restores, or nothing when the state is refused.
    std::optional<juce::ValueTree> treeToRestore (const void* data, int sizeInBytes) const;
    // Whether the state a save right after restoring this tree would write reads back.
    bool savedFormReadsBack (const juce::ValueTree& restored) const;
    // The string identifiers of the parameters, the names a saved state uses.
    juce::StringArray parameterIdentifiers() const;

    ReverbEngine engine;
    std::vector<StereoFrame> frameScratch;
    // The parameters' atomic values in host order, looked up once when the processor is built.
    std::array<std::atomic<float>*, velunor::parameterCount> parameterValues {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvanelAudioProcessor)
};
