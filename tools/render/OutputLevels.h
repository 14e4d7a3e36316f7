#pragma once

#include <cstdint>

// Peak and RMS of everything a render writes, over all channels.
class OutputLevels
{
public:
    void add (const float* samples, int64_t count);

    float peak() const { return largest; }
    double rms() const;

private:
    float largest = 0.0f;
    double sumOfSquares = 0.0;
    int64_t samplesSeen = 0;
};

// Level in dBFS; silence is minus infinity.
double decibelsFullScale (double amplitude);
