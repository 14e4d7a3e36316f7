#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the one-line summary at the end of a render tells.
struct RenderFacts
{
    std::string outputName;
    double seconds = 0.0;
    int channels = 2;
    double sampleRate = 0.0;
    int bitsPerSample = 32;
    float peak = 0.0f; // of the finite samples
    double rms = 0.0;
    int64_t nonFiniteSamples = 0;
    // Set when the render stopped at this safety limit after the input, with
    // the tail still above the quiet level.
    std::optional<double> tailLimitSeconds;
    double cpuSeconds = 0.0;
};

std::string summaryLine (const RenderFacts& facts);

// What an input file holds against what its header declares.
struct InputLength
{
    std::string inputName;
    double sampleRate = 0.0;
    int64_t declaredFrames = 0;
    int64_t framesHeld = 0;
};

// The warning for an input that holds less than its header declares; nothing
// when it holds what it declares.
std::optional<std::string> shortInputNotice (const InputLength& input);

// The progress bar's text for `done` of `total` seconds, `width` cells wide.
std::string progressBarText (double doneSeconds, double totalSeconds, int width);
