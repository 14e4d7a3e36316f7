// The audio path must neither allocate nor lock. This program is linked with the
// allocator and mutex entry points wrapped, so every call made from the plug-in's
// code (the framework's included) is counted while a test arms the counters.

#include "CorvanelAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <pthread.h>

namespace
{
std::atomic<bool> armed { false };
std::atomic<int> allocations { 0 };
std::atomic<int> locks { 0 };

void countAllocation()
{
    if (armed.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
}

struct ArmedCounters
{
    ArmedCounters()
    {
        allocations = 0;
        locks = 0;
        armed = true;
    }
    ~ArmedCounters() { armed = false; }
};
} // namespace

extern "C"
{
void* __real_malloc (size_t);
void* __real_calloc (size_t, size_t);
void* __real_realloc (void*, size_t);
int __real_pthread_mutex_lock (pthread_mutex_t*);

void* __wrap_malloc (size_t size)
{
    countAllocation();
    return __real_malloc (size);
}

void* __wrap_calloc (size_t count, size_t size)
{
    countAllocation();
    return __real_calloc (count, size);
}

void* __wrap_realloc (void* pointer, size_t size)
{
    countAllocation();
    return __real_realloc (pointer, size);
}

int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (armed.load (std::memory_order_relaxed))
        locks.fetch_add (1, std::memory_order_relaxed);
    return __real_pthread_mutex_lock (mutex);
}
}

void* operator new (size_t size)
{
    countAllocation();
    if (auto* memory = __real_malloc (size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* operator new[] (size_t size) { return operator new (size); }
void operator delete (void* pointer) noexcept { std::free (pointer); }
void operator delete[] (void* pointer) noexcept { std::free (pointer); }
void operator delete (void* pointer, size_t) noexcept { std::free (pointer); }
void operator delete[] (void* pointer, size_t) noexcept { std::free (pointer); }

TEST (RealtimeSafety, CountersSeeAllocationsAndLocks)
{
    // Guards the instrument itself: a broken wrap would make the real test pass vacuously.
    const ArmedCounters counting;
    auto* block = new std::vector<float> (1000);
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock (&mutex);
    pthread_mutex_unlock (&mutex);
    delete block;
    EXPECT_GE (allocations.load(), 2);
    EXPECT_EQ (locks.load(), 1);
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

        const ArmedCounters counting;
        processor.processBlock (buffer, midi);
        processor.processBlock (quad, midi);
        EXPECT_EQ (allocations.load(), 0) << "round " << round;
        EXPECT_EQ (locks.load(), 0) << "round " << round;
    }
}
