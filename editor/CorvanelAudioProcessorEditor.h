#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class CorvanelAudioProcessor;

// The plug-in window (placeholder until the hardware-style editor lands).
class CorvanelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit CorvanelAudioProcessorEditor (CorvanelAudioProcessor&);
    ~CorvanelAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
};
