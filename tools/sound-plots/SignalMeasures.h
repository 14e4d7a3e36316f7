#pragma once

// Level and decay measures of rendered audio. Plain C++, no framework.

#include <optional>
#include <vector>

struct Stereo
{
    std::vector<float> left, right;

    size_t frames() const { return left.size(); }
};

// Decibels of a power or amplitude ratio; silence (exact zero) gives `floorDb`.
double powerDecibels (double power, double floorDb = -200.0);

// The RMS level of both channels over [begin, end), in dBFS; exact silence gives `floorDb`.
double rmsDecibels (const Stereo& audio, size_t begin, size_t end, double floorDb = -200.0);

// The RMS level in dBFS of consecutive windows of `window` frames.
std::vector<double> levelEnvelope (const Stereo& audio, size_t begin, size_t window, double floorDb = -200.0);

// The reverberation time (RT60, seconds) of a decay that starts at `begin`: the
// backward-integrated energy (Schroeder) from -5 to -25 dB, extrapolated to 60 dB.
// Nothing when the decay does not fall 25 dB before the audio ends.
std::optional<double> decayTime (const Stereo& audio, size_t begin, double sampleRate);

// The first frame from `begin` on after which both channels stay exactly zero.
size_t endOfSound (const Stereo& audio, size_t begin);
