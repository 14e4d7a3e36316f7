#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Builds the twelve host parameters, in host order, for the processor's value tree.
juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout();
