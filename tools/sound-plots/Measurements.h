#pragma once

#include "HostedPlugin.h"

#include <string>
#include <utility>
#include <vector>

// The measurements behind the README's plots. Each renders its test signals
// through the hosted module, writes a gnuplot data file into `folder`, and returns
// the figures the README quotes, by name.
using Figures = std::vector<std::pair<std::string, double>>;

// decay-times.dat: RT60 against DECAY for four SIZE settings, one block per
// sample rate (44.1, 48 and 96 kHz), measured on the clean character.
Figures measureDecayTimes (HostedPlugin& reverb, const juce::File& folder);

// level-floor.dat: the wet output's level against the input's, per character,
// at the default GAIN and at a higher one.
Figures measureLevelFloor (HostedPlugin& reverb, const juce::File& folder);

// freeze.dat: the tail's level over time once freeze is engaged and the input
// stops, beside the same tail without freeze.
Figures measureFreeze (HostedPlugin& reverb, const juce::File& folder);

// character-spectra.dat and character-waveforms.dat: the wet output of the four
// characters for the same sine.
Figures measureCharacters (HostedPlugin& reverb, const juce::File& folder);

// A level in dB for a data file: NaN (a gap in the plot) for exact silence.
juce::String levelText (double decibels);

// Writes text into folder/name.
void writeDataFile (const juce::File& folder, const juce::String& name, const juce::String& text);
