#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <vector>

// The built Velunor.vst3, loaded through the framework's VST3 host as a DAW loads
// it, and played stereo audio through. Throws std::runtime_error when the module
// does not load.
class HostedReverb
{
public:
    explicit HostedReverb (const juce::File& bundle);
    ~HostedReverb();

    // Starts again at this rate: the module clears its tail.
    void prepare (double sampleRate);

    // Sets a parameter, named by its identifier ("time"), to a value as a user
    // types it in a host ("0.75", "Sunny Tape", "On"); it applies from the next block.
    void set (const char* identifier, const juce::String& value);

    // Plays the two channels through the module in place, block by block.
    void process (std::vector<float>& left, std::vector<float>& right);

    double sampleRate() const { return rate; }

private:
    static constexpr int blockSize = 512;

    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::map<juce::String, juce::AudioProcessorParameter*> parametersById;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    double rate = 0.0;
};
