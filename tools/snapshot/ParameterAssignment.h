#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// One "--set id=value" request of the snapshot command.
struct ParameterAssignment
{
    juce::String parameterID;
    juce::String valueText;
};

// Splits "id=value" at its first '='; nothing when either side is empty.
std::optional<ParameterAssignment> parseAssignment (const juce::String& argument);

// Sets the parameter from a plain number ("0.5", "120", "3") or from a text the
// parameter itself prints ("On", "Scorched Cassette"). Returns an error message,
// empty on success.
juce::String applyAssignment (juce::AudioProcessorValueTreeState& state, const ParameterAssignment& assignment);
