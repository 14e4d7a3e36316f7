#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
    #include <dlfcn.h>
    #include <pthread.h>
#endif

namespace
{
    // Only the thread that opened the scope counts: the audio path runs on one thread, and
    // what other threads do meanwhile is none of its business.
    thread_local bool counting = false;
    std::atomic<long> allocationCount { 0 };
    std::atomic<long> lockCount { 0 };

    void noteAllocation() noexcept
    {
        if (counting)
            allocationCount.fetch_add (1, std::memory_order_relaxed);
    }

    // malloc counts for itself where it is replaced (below); elsewhere operator new counts.
    void* countedMalloc (std::size_t size) noexcept
    {
#if ! defined(__GLIBC__)
        noteAllocation();
#endif
        return std::malloc (size == 0 ? 1 : size);
    }

    void* allocate (std::size_t size)
    {
        if (void* p = countedMalloc (size))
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

namespace velunor::testing
{
    CountingScope::CountingScope()
    {
        allocationCount = 0;
        lockCount = 0;
        counting = true;
    }

    CountingScope::~CountingScope()
    {
        counting = false;
    }

    long CountingScope::allocations() const
    {
        return allocationCount.load();
    }

    long CountingScope::locks() const
    {
        return lockCount.load();
    }

    bool countsCAllocationsAndLocks()
    {
#if defined(__GLIBC__)
        return true;
#else
        return false;
#endif
    }
}

#if defined(__GLIBC__)
// The GNU C library's own entry points stay reachable under these names, so the C
// allocation functions can be replaced for the whole program, shared libraries included.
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

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        // The library's own function, looked up at the program's first lock (long before any
        // scope counts), without a guarded static that might itself take a lock.
        using LockFunction = int (*) (pthread_mutex_t*);
        static std::atomic<LockFunction> library { nullptr };
        LockFunction next = library.load (std::memory_order_acquire);
        if (next == nullptr)
        {
            next = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
            library.store (next, std::memory_order_release);
        }
        if (counting)
            lockCount.fetch_add (1, std::memory_order_relaxed);
        return next (mutex);
    }
}
#endif

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return countedMalloc (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return countedMalloc (size); }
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
