#pragma once

#include "CorvanelAudioProcessor.h"

// Sets a parameter from a plain value in its own units, as a host's automation would
// (clamped and snapped by the parameter, listeners told).
void setPlain (CorvanelAudioProcessor& processor, const juce::String& parameterID, float plainValue);

// A parameter's current plain value, as block processing reads it.
float plainValue (CorvanelAudioProcessor& processor, const juce::String& parameterID);
