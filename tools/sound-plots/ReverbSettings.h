#pragma once

#include "HostedReverb.h"
#include "SignalMeasures.h"

#include <utility>
#include <vector>

// Parameter values as a user types them, by identifier.
using ReverbSettings = std::vector<std::pair<const char*, juce::String>>;

// Sets every parameter to its default, then the given ones, and starts the module
// afresh at the rate.
void startWith (HostedReverb& reverb, double sampleRate, const ReverbSettings& settings);

// Plays `input` through the module, then silence until the output has been exactly
// zero for half a second or `longestTail` seconds have passed; returns all of it.
Stereo renderWithTail (HostedReverb& reverb, const Stereo& input, double longestTail);
