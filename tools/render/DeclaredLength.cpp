/*
 * Finds where the audio in a file really ends, by asking callbacks about single frames: a binary
 * search for uncompressed data, a backward scan over silence for decoded blocks.
 */
#include "DeclaredLength.h"

#include <algorithm>

int64_t framesPresent (int64_t declaredFrames, const std::function<bool (int64_t)>& frameIsInFile)
{
    if (declaredFrames <= 0)
        return 0;
    if (frameIsInFile (declaredFrames - 1))
        return declaredFrames;

    // Frames 0 .. present - 1 are there, frame absent - 1 is not.
    int64_t present = 0;
    int64_t absent = declaredFrames;
    // With 8 frames declared and 5 there, the middles 4, 6 and 5 narrow the bounds to 4..8, 4..6
    // and 5..6, giving 5. This relies on no frame being present after an absent one.
    while (absent - present > 1)
    {
        const auto middle = present + (absent - present) / 2;
        if (frameIsInFile (middle - 1))
            present = middle;
        else
            absent = middle;
    }
    return present;
}

int64_t endOfDecodedAudio (int64_t blockStart, int64_t frameCount, int64_t declaredFrames,
                           const std::function<bool (int64_t)>& frameIsSilent)
{
    if (blockStart + frameCount >= declaredFrames)
        return declaredFrames;

    auto end = frameCount;
    // A block that is silent throughout leaves end at 0, so the audio ends at blockStart.
    while (end > 0 && frameIsSilent (end - 1))
        --end;
    return blockStart + end;
}
