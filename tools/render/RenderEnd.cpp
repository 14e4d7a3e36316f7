/*
 * Counts the frames kept and the current quiet stretch, testing for the end again after each frame
 * and whenever the input's length is set.
 */
#include "RenderEnd.h"

#include <limits>

RenderEnd::RenderEnd (int64_t inputFrameCount, int64_t tailFrameCount, int64_t quietFrames)
    : tailFrames (tailFrameCount), quietFramesToStop (quietFrames)
{
    inputEndsAt (inputFrameCount);
}

void RenderEnd::inputEndsAt (int64_t inputFrameCount)
{
    inputFrames = inputFrameCount;
    // Comparing before adding saturates the sum: the render loop starts with the largest int64_t
    // as the length, and adding a tail to that would overflow.
    const auto latest = std::numeric_limits<int64_t>::max() - tailFrames;
    lastFrame = inputFrames < latest ? inputFrames + tailFrames : std::numeric_limits<int64_t>::max();
    // Frames already kept may satisfy the new end at once.
    done = pastTheEnd();
}

bool RenderEnd::pastTheEnd() const
{
    if (kept < inputFrames)
        return false;
    return kept >= lastFrame || quietRun >= quietFramesToStop;
}

int64_t RenderEnd::keep (const float* framePeaks, int64_t frameCount)
{
    int64_t keptHere = 0;
    while (! done && keptHere < frameCount)
    {
        // The comparison is written so that a peak that is not a number is not quiet.
        quietRun = framePeaks[keptHere] < quietPeak ? quietRun + 1 : 0;
        ++keptHere;
        ++kept;
        done = pastTheEnd();
    }
    return keptHere;
}
