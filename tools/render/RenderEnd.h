#pragma once

#include <cstdint>

// Decides how many frames a render keeps: all of the input, then the tail until
// its length is used up, or earlier, once the output has stayed quiet for long
// enough. A quiet stretch that began inside the input counts too, so an input
// that already ends in silence gets no more silence appended.
class RenderEnd
{
public:
    // Peaks below this are "quiet": -120 dBFS.
    static constexpr float quietPeak = 1.0e-6f;

    RenderEnd (int64_t inputFrames, int64_t tailFrames, int64_t quietFramesToStop);

    // The input turned out to end here, before the length given at first.
    void inputEndsAt (int64_t inputFrames);

    // Takes the peak (largest magnitude over the channels) of each frame of the
    // next block and returns how many of those frames the output keeps.
    int64_t keep (const float* framePeaks, int64_t frameCount);

    // True once no further frame will be kept.
    bool finished() const { return done; }

    // True when the render ended because the tail's length was used up while
    // the output was still sounding, rather than because it had gone quiet.
    bool endedAtLength() const { return done && quietRun < quietFramesToStop && kept >= lastFrame; }

    int64_t framesKept() const { return kept; }

private:
    bool pastTheEnd() const;

    int64_t inputFrames = 0;
    int64_t tailFrames;
    int64_t lastFrame = 0;
    int64_t quietFramesToStop;
    int64_t kept = 0;
    int64_t quietRun = 0;
    bool done = false;
};
