// process() runs on the host's audio thread and must never allocate. This executable
// replaces the global allocation functions with counting ones, armed only around process().

#include "EngineTestSupport.h"
#include "ReverbEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    std::atomic<bool> armed { false };
    std::atomic<long> allocations { 0 };

    void noteAllocation()
    {
        if (armed.load (std::memory_order_relaxed))
            allocations.fetch_add (1, std::memory_order_relaxed);
    }

    void* allocate (std::size_t size)
    {
        noteAllocation();
        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        noteAllocation();
        const auto align = static_cast<std::size_t> (alignment);
        const std::size_t rounded = (size + align - 1) / align * align;
        if (void* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
            return p;
        throw std::bad_alloc();
    }
}

#if defined(__GLIBC__)
// C allocations are counted too, forwarded to the C library's own allocator.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);

    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }
    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }
    void* realloc (void* pointer, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }
}
#endif

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace
{
    using namespace enginetest;

    long allocationsDuring (ReverbEngine& engine, std::vector<StereoFrame>& signal, int blockSize)
    {
        allocations = 0;
        armed = true;
        processInBlocks (engine, signal, blockSize);
        armed = false;
        return allocations.load();
    }

    TEST (Allocation, CountingIsLive)
    {
        allocations = 0;
        armed = true;
        auto* probe = new std::vector<int> (100);
        armed = false;
        delete probe;
        EXPECT_GE (allocations.load(), 1);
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
