#pragma once

#include <vector>

// The averaged power spectrum of a signal (Welch's method: Hann-windowed frames
// of 2^order samples overlapping by half), in dB relative to a full-scale sine.
// Element k is the band at k * sampleRate / 2^order Hz, for k from 0 to 2^(order-1).
std::vector<double> averagedSpectrum (const std::vector<float>& signal, int order);
