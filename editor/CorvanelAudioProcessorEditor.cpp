#include "CorvanelAudioProcessorEditor.h"

#include "CorvanelAudioProcessor.h"

CorvanelAudioProcessorEditor::CorvanelAudioProcessorEditor (CorvanelAudioProcessor& p)
    : AudioProcessorEditor (p)
{
    setSize (900, 560);
}

CorvanelAudioProcessorEditor::~CorvanelAudioProcessorEditor() = default;

void CorvanelAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colours::white); }

void CorvanelAudioProcessorEditor::resized() {}
