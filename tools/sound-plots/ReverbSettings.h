#pragma once

#include "HostedPlugin.h"
#include "SignalMeasures.h"

#include <utility>
#include <vector>

// Parameter values as a user types them, by identifier.
using ReverbSettings = std::vector<std::pair<const char*, juce::String>>;

// Sets a parameter, by identifier, to a value as a user types it; throws
// std::runtime_error when the module has no such parameter or cannot take it.
void set (HostedPlugin& reverb, const char* identifier, const juce::String& value);

// Plays the signal through the module in place.
void play (HostedPlugin& reverb, Stereo& signal);

// Sets every parameter to its default, then the given ones, and starts the module
// afresh at the rate.
void startWith (HostedPlugin& reverb, double sampleRate, const ReverbSettings& settings);

// Plays `input` through the module, then silence until the output has been exactly
// zero for half a second or `longestTail` seconds have passed; returns all of it.
Stereo renderWithTail (HostedPlugin& reverb, const Stereo& input, double longestTail);
