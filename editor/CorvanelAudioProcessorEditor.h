#pragma once

#include "HardwareLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class CorvanelAudioProcessor;

// One knob with its caption. The attachment is declared last so it goes
// before the slider it drives.
struct LabelledKnob
{
    juce::Slider slider;
    juce::Label caption;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};

// The plug-in window: a fixed 900 x 560 panel with ten knobs, the character
// selector and the freeze button, each bound to one parameter. It keeps no
// state of its own, so reopening it shows the current parameter values.
class CorvanelAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit CorvanelAudioProcessorEditor (CorvanelAudioProcessor&);
    ~CorvanelAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setupKnob (LabelledKnob& knob, const juce::String& caption, const juce::String& parameterID);

    CorvanelAudioProcessor& audioProcessor;

    // Declared before every control: built before them, destroyed after them.
    HardwareLookAndFeel hardwareLookAndFeel;

    LabelledKnob dryKnob;
    LabelledKnob wetKnob;
    LabelledKnob sizeKnob;
    LabelledKnob decayKnob;
    LabelledKnob preDelayKnob;
    LabelledKnob toneKnob;
    LabelledKnob diffusionKnob;
    LabelledKnob lowCutKnob;
    LabelledKnob gainKnob;
    LabelledKnob modulationKnob;

    juce::ComboBox characterSelector;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> characterAttachment;

    juce::ToggleButton freezeButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> freezeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvanelAudioProcessorEditor)
};
