#pragma once

#include "SignalMeasures.h"

#include <cstdint>

// Test signals for the measurements: the same every run.

// White noise, independent on the two sides, at an RMS level in dBFS.
Stereo noise (double seconds, double sampleRate, double rmsDb, std::uint32_t seed = 1);

// A sine on both sides, at a peak level in dBFS.
Stereo sine (double seconds, double sampleRate, double frequency, double peakDb);

// Silence.
Stereo silence (double seconds, double sampleRate);

// `first`, then `second`.
Stereo joined (Stereo first, const Stereo& second);
