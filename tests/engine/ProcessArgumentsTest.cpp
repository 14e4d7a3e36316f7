// process() with nothing to process leaves the engine and the frames untouched.

#include "EngineTestSupport.h"
#include "ReverbEngine.h"

#include <gtest/gtest.h>

namespace
{
    using namespace enginetest;

    // Fills the engine with noise so that it holds a running state, then makes three calls, with a
    // null pointer, a zero count and a negative count, and compares state and frames with copies
    // taken beforehand.
    TEST (ProcessArguments, NullFramesOrNonPositiveCountTouchNothing)
    {
        ReverbEngine engine;
        engine.prepare (48000.0);
        engine.modAmount = 0.5f;
        engine.freezeBurstRemaining = 10;
        auto warmUp = noise (1000, 0.5f, 2);
        processInBlocks (engine, warmUp, 100);
        // Copied after the warm-up, so stray processing would show against live state.
        const ReverbEngine before = engine;

        auto frames = noise (16, 0.5f, 3);
        const auto untouched = frames;

        engine.process (nullptr, 16);
        engine.process (frames.data(), 0);
        engine.process (frames.data(), -5);

        EXPECT_TRUE (sameState (engine, before));
        EXPECT_TRUE (sameSignal (frames, untouched));
    }
}
