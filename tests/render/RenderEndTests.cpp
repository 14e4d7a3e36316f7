/*
 * Feeds made-up streams of per-frame peaks to a RenderEnd and checks how many frames it keeps and
 * whether the length limit or a quiet stretch ended the render. framesKept stands in for the
 * render loop: it hands keep one block at a time until finished says to stop, then reads the
 * total. The table runs each stream at four block sizes, so the answer may not depend on where
 * blocks begin; a last test covers peaks that are not numbers.
 */
#include "RenderEnd.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
constexpr float loud = 0.5f;
constexpr float quiet = 0.0f;
// Just below and just above -120 dBFS.
constexpr float whisper = 0.9e-6f;
constexpr float murmur = 1.1e-6f;

// `count` frames of `peak`.
std::vector<float> frames (size_t count, float peak) { return std::vector<float> (count, peak); }

std::vector<float> operator+ (std::vector<float> a, const std::vector<float>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Feeds the peaks in blocks of `blockSize`, as the render loop does, and
// returns the frames kept in all.
int64_t framesKept (RenderEnd& end, const std::vector<float>& peaks, size_t blockSize)
{
    for (size_t start = 0; start < peaks.size() && ! end.finished(); start += blockSize)
    {
        const auto count = std::min (blockSize, peaks.size() - start);
        const auto kept = end.keep (peaks.data() + start, static_cast<int64_t> (count));
        EXPECT_LE (kept, static_cast<int64_t> (count));
    }
    // Without this, a stream too short to end the render would still return a count that could
    // pass for a stopping place.
    EXPECT_TRUE (end.finished()) << "the stream ran out before the render ended";
    return end.framesKept();
}
} // namespace

TEST (RenderEnd, WhereTheRenderStops)
{
    struct Case
    {
        const char* name;
        int64_t inputFrames, tailFrames, quietFramesToStop;
        std::vector<float> outputPeaks;
        int64_t expectedFrames;
        bool endedAtLength; // rather than after the quiet stretch
    };

    // The expected count is the input plus its tail, or the last loud frame plus the quiet stretch
    // if that comes sooner, but not less than the input. With 14 loud frames, an input of 10 and a
    // tail of 100, the end is 14 + 5 = 19, well before 110. Quiet inside the input counts too: 10
    // loud and 10 quiet frames fill an input of 20, so no tail is kept. When both limits fall on
    // the same frame, as in the last case, the quiet stretch is the reason expected.
    const Case cases[] = {
        { "a tail that never goes quiet runs to its length", 10, 20, 5, frames (100, loud), 30, true },
        { "no tail: exactly the input", 10, 0, 5, frames (100, loud), 10, true },
        { "the tail stops once quiet for the whole stretch", 10, 100, 5,
          frames (14, loud) + frames (100, quiet), 19, false },
        { "quiet inside the input does not cut the input short", 30, 100, 5,
          frames (5, loud) + frames (20, quiet) + frames (5, loud) + frames (100, quiet), 35, false },
        { "an input ending in silence gets no tail", 20, 100, 5, frames (10, loud) + frames (100, quiet), 20, false },
        { "an input ending in too little silence gets the rest", 20, 100, 5,
          frames (17, loud) + frames (100, quiet), 22, false },
        { "a sound inside the tail starts the count again", 10, 100, 5,
          frames (10, loud) + frames (4, quiet) + frames (1, loud) + frames (100, quiet), 20, false },
        { "below -120 dBFS is quiet", 10, 100, 5, frames (10, loud) + frames (100, whisper), 15, false },
        { "above -120 dBFS is not", 10, 50, 5, frames (10, loud) + frames (100, murmur), 60, true },
        { "a silent input and no tail", 0, 0, 5, frames (10, quiet), 0, true },
        { "a silent input with a tail stops after the quiet stretch", 0, 100, 5, frames (200, quiet), 5, false },
        { "the tail length wins when it is shorter", 10, 3, 5, frames (10, loud) + frames (100, quiet), 13, true },
        { "quiet for the whole stretch just as the length runs out", 10, 5, 5, frames (10, loud) + frames (100, quiet), 15, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The same stream cut into different blocks must end in the same place.
        for (const size_t blockSize : { size_t (1), size_t (3), size_t (7), size_t (64) })
        {
            SCOPED_TRACE ("block size " + std::to_string (blockSize));
            // The object counts across calls, so each block size needs a new one.
            RenderEnd end (c.inputFrames, c.tailFrames, c.quietFramesToStop);
            EXPECT_EQ (framesKept (end, c.outputPeaks, blockSize), c.expectedFrames);
            EXPECT_EQ (end.endedAtLength(), c.endedAtLength);
        }
    }
}

TEST (RenderEnd, ANotANumberPeakIsNotQuiet)
{
    const auto notANumber = std::numeric_limits<float>::quiet_NaN();
    RenderEnd end (0, 10, 3);
    // Counted as quiet, these peaks would end the render after 3 frames; instead the 10 frames of
    // tail run out.
    EXPECT_EQ (framesKept (end, frames (20, notANumber), 4), 10);
    EXPECT_TRUE (end.endedAtLength());
}
