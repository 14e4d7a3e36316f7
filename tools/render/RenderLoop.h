#pragma once

#include "WavOutput.h"
#include "OutputLevels.h"
#include "TerminalProgress.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

struct RenderResult
{
    int64_t frames = 0;
    OutputLevels levels;
    double cpuSeconds = 0.0;
    bool endedAtLength = false; // the tail's length ran out before the output went quiet
};

// Plays the input, then silence, through the prepared instance in blocks of
// `blockSize` frames, and writes stereo output until the input and the tail
// (see RenderEnd) are done. Throws RenderFailure (interrupted) on Ctrl-C.
RenderResult renderThrough (juce::AudioPluginInstance& instance,
                            juce::AudioFormatReader& input,
                            WavOutput& output,
                            int blockSize,
                            int64_t tailFrames,
                            TerminalProgress& progress);
