#pragma once

#include <string>

// What the one-line summary at the end of a render tells.
struct RenderFacts
{
    std::string outputName;
    double seconds = 0.0;
    int channels = 2;
    double sampleRate = 0.0;
    int bitsPerSample = 32;
    float peak = 0.0f;
    double rms = 0.0;
    double cpuSeconds = 0.0;
};

std::string summaryLine (const RenderFacts& facts);

// The progress bar's text for `done` of `total` seconds, `width` cells wide.
std::string progressBarText (double doneSeconds, double totalSeconds, int width);
