// process() runs on the host's audio thread and must never allocate. This program links
// the allocation counter, which counts every allocation while a scope is alive.

#include "AllocationCounter.h"
#include "EngineTestSupport.h"
#include "ReverbEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
    using namespace enginetest;
    using velunor::testing::CountingScope;

    long allocationsDuring (ReverbEngine& engine, std::vector<StereoFrame>& signal, int blockSize)
    {
        const CountingScope counting;
        processInBlocks (engine, signal, blockSize);
        return counting.allocations();
    }

    // Guards the instrument itself: a counter that saw nothing would pass the real tests vacuously.
    TEST (Allocation, CountingIsLive)
    {
        long counted = 0;
        {
            const CountingScope counting;
            auto probe = std::make_unique<std::vector<int>> (100);
            counted = counting.allocations();
        }
        EXPECT_GE (counted, 2);

        if (velunor::testing::countsCAllocationsAndLocks())
        {
            const CountingScope counting;
            // Through a volatile pointer, or the compiler drops the unused pair.
            void* volatile block = std::malloc (64);
            const long afterMalloc = counting.allocations();
            std::free (block);
            EXPECT_EQ (afterMalloc, 1);
        }
    }

    TEST (Allocation, ProcessNeverAllocates)
    {
        FlushDenormalsScope denormals;
        ReverbEngine engine;
        engine.prepare (48000.0);
        for (int quality = 0; quality < 4; ++quality)
            for (float mod : { 0.0f, 1.0f })
                for (bool freeze : { false, true })
                {
                    ParameterSnapshot controls;
                    controls[Parameter::quality] = static_cast<float> (quality);
                    controls[Parameter::mod] = mod;
                    controls[Parameter::freeze] = freeze ? 1.0f : 0.0f;
                    controls[Parameter::predelay] = 25.0f;
                    applyToEngine (controls, engine);
                    auto signal = noise (5000, 0.7f, static_cast<uint32_t> (quality + 1));
                    EXPECT_EQ (allocationsDuring (engine, signal, 333), 0) << "quality " << quality << " mod " << mod;
                }
    }

    TEST (Allocation, ProcessAfterAPrepareAtAnotherRateNeverAllocates)
    {
        ReverbEngine engine;
        engine.prepare (44100.0);
        auto signal = noise (4000, 0.5f, 9);
        processInBlocks (engine, signal, 256);
        engine.prepare (192000.0);
        engine.modAmount = 0.5f;
        EXPECT_EQ (allocationsDuring (engine, signal, 4000), 0);
    }
}
