#pragma once

#include <cstdint>

// Peak and RMS of everything a render writes, over all channels. Samples that
// are not finite (NaN or infinite) are counted apart: a level cannot say them.
class OutputLevels
{
public:
    void add (const float* samples, int64_t count);

    // Over the finite samples.
    float peak() const { return largest; }
    double rms() const;

    int64_t nonFiniteSamples() const { return nonFinite; }

private:
    float largest = 0.0f;
    double sumOfSquares = 0.0;
    int64_t finiteSeen = 0;
    int64_t nonFinite = 0;
};

// Level in dBFS; silence is minus infinity.
double decibelsFullScale (double amplitude);
