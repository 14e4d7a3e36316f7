// The audio path must neither allocate nor lock. This program links the allocation
// counter, which counts every allocation and mutex lock in the program (the framework's
// included) while a scope is alive.

#include "AllocationCounter.h"
#include "CorvanelAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <pthread.h>
#include <vector>

using velunor::testing::CountingScope;

TEST (RealtimeSafety, CountersSeeAllocationsAndLocks)
{
    // Guards the instrument itself: a counter that saw nothing would pass the real test vacuously.
    long allocations = 0;
    long locks = 0;
    {
        const CountingScope counting;
        auto block = std::make_unique<std::vector<float>> (1000);
        pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
        pthread_mutex_lock (&mutex);
        pthread_mutex_unlock (&mutex);
        allocations = counting.allocations();
        locks = counting.locks();
    }
    EXPECT_GE (allocations, 2);
    EXPECT_EQ (locks, 1);
}

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    CorvanelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::AudioBuffer<float> quad (4, 300);
    juce::MidiBuffer midi;

    auto* mod = processor.parameterState.getParameter ("mod");
    auto* quality = processor.parameterState.getParameter ("quality");
    auto* freeze = processor.parameterState.getParameter ("freeze");

    for (int round = 0; round < 8; ++round)
    {
        // Parameter moves between blocks come from another thread in a host.
        mod->setValueNotifyingHost (static_cast<float> (round % 2));
        quality->setValueNotifyingHost (static_cast<float> (round % 4) / 3.0f);
        freeze->setValueNotifyingHost (round == 3 ? 1.0f : 0.0f);

        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, (i % 50) == 0 ? 0.8f : 0.0f);

        long allocations = 0;
        long locks = 0;
        {
            const CountingScope counting;
            processor.processBlock (buffer, midi);
            processor.processBlock (quad, midi);
            allocations = counting.allocations();
            locks = counting.locks();
        }
        EXPECT_EQ (allocations, 0) << "round " << round;
        EXPECT_EQ (locks, 0) << "round " << round;
    }
}
