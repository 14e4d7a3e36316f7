#pragma once

#include "HostedPlugin.h"
#include "OutputLevels.h"
#include "SoundFileInput.h"
#include "SoundFileOutput.h"
#include "TerminalProgress.h"

#include <cstdint>

struct RenderResult
{
    int64_t frames = 0;
    OutputLevels levels;
    double cpuSeconds = 0.0;
    bool endedAtLength = false; // the tail's length ran out before the output went quiet
};

// Plays the input, then silence, through the prepared module in blocks of its
// largest block size, and writes stereo output until the input and the tail (see
// RenderEnd) are done. Throws RenderInterrupted on a request to stop.
RenderResult renderThrough (HostedPlugin& plugin,
                            SoundFileInput& input,
                            SoundFileOutput& output,
                            int64_t tailFrames,
                            TerminalProgress& progress);
