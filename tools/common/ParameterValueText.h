#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <string>
#include <vector>

// How the command-line tools read a value typed for a parameter, the same way in
// every tool and for every host format.

// The texts of a parameter whose values are a list of names ("Off", "On";
// "Clean 48k", ...); nothing for a parameter whose values are numbers.
std::optional<std::vector<std::string>> namedValues (const juce::AudioProcessorParameter& parameter);

// The parameter's own text for a normalised value.
std::string textOf (const juce::AudioProcessorParameter& parameter, float normalised);

// The normalised value meant by `typed`: a name the parameter prints, in any letter
// case ("on", "scorched cassette"), or a plain number in the parameter's units,
// optionally followed by its unit ("0.9", "40 ms"; for a list of names, the item's
// position counted from 0, so "3" is the fourth). Nothing when the parameter cannot
// take it.
std::optional<float> normalisedValueFor (const juce::AudioProcessorParameter& parameter, const std::string& typed);

// What a parameter takes, for a message: its names ("Off, On") or "a number".
std::string valuesTakenBy (const juce::AudioProcessorParameter& parameter);
