/*
 * Checks how the true end of audio is found when a file's declared length may be wrong. One
 * function asks whether single frames are there, the other drops silence from the end of a decoded
 * block. Both put their questions through a callable, so the tables here answer in place of real
 * files.
 */
#include "DeclaredLength.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

TEST (DeclaredLength, FramesPresentFindsTheLastWholeFrame)
{
    struct Case
    {
        const char* name;
        int64_t declared;
        int64_t reallyThere;
    };
    const Case cases[] = {
        { "all there", 1000, 1000 },
        { "none there", 1000, 0 },
        { "one there", 1000, 1 },
        { "all but one there", 1000, 999 },
        { "nothing declared", 0, 0 },
        { "a header claiming more than a 32-bit length", int64_t (1) << 40, 12345 },
        { "the largest length a header can claim", std::numeric_limits<int64_t>::max(), 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Halving a range of up to 2^63 - 1 frames takes about 63 questions, which fits the limit
        // of 65 with the first one included. With nothing declared, any question fails the range
        // checks in the callable.
        int questions = 0;
        const auto found = framesPresent (c.declared, [&] (int64_t frame)
        {
            ++questions;
            EXPECT_GE (frame, 0);
            EXPECT_LT (frame, c.declared);
            return frame < c.reallyThere;
        });
        EXPECT_EQ (found, c.reallyThere);
        // A file that holds what it declares costs one question; any other, a
        // binary search.
        EXPECT_LE (questions, c.reallyThere == c.declared ? 1 : 65);
    }
}

TEST (DeclaredLength, DecodedAudioEndsAfterTheLastSoundInTheBlock)
{
    struct Case
    {
        const char* name;
        std::vector<bool> silent; // per frame of a block starting at frame 100
        int64_t declared;
        int64_t end;
    };
    // The block covers frames 100 to 103. In the first case the last sound is at index 1, so the
    // audio ends at 102. In the last case the block ends at the declared 104, so its trailing
    // silence counts as audio.
    const Case cases[] = {
        { "the reader's silence after the sound", { false, false, true, true }, 1000, 102 },
        { "no sound in the block", { true, true, true, true }, 1000, 100 },
        { "sound to the block's end", { false, true, false, false }, 1000, 104 },
        { "silence inside the sound is kept", { false, true, false, true }, 1000, 103 },
        { "a block that reaches the declared end is whole", { false, true, true, true }, 104, 104 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto frames = static_cast<int64_t> (c.silent.size());
        // The callable is given an index within the block, not a frame of the file: 100 would lie
        // outside these four-entry vectors.
        EXPECT_EQ (endOfDecodedAudio (100, frames, c.declared, [&] (int64_t frame)
                                      { return c.silent[static_cast<size_t> (frame)]; }),
                   c.end);
    }
}
