#pragma once

#include <vector>

// A short stereo phrase to hear the reverb on: four plucked notes, then a
// strummed chord, then silence for the tail to ring into. Synthesised, so the
// build needs no audio file; the same sample rate always gives the same samples.
struct DemoSignal
{
    double sampleRate = 48000.0;
    std::vector<float> left;
    std::vector<float> right;
};

DemoSignal makeDemoSignal (double sampleRate);
