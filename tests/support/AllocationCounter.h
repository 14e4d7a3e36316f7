#pragma once

// Counts the heap allocations and mutex locks that a thread makes, anywhere in the program,
// while a CountingScope it opened is alive, to prove that an audio path does neither. Linking this library
// replaces the program's allocation functions (operator new and, with the GNU C library,
// malloc, calloc and realloc) and its pthread_mutex_lock with counting versions, so link it
// only into the programs that count.
namespace velunor::testing
{
    class CountingScope
    {
    public:
        // Zeroes both counts and starts counting on the calling thread.
        CountingScope();
        // Stops counting; the counts stay readable.
        ~CountingScope();

        CountingScope (const CountingScope&) = delete;
        CountingScope& operator= (const CountingScope&) = delete;

        // Allocations (operator new, malloc, calloc, realloc) since the scope began.
        long allocations() const;
        // Calls of pthread_mutex_lock since the scope began (0 where locks are not counted).
        long locks() const;
    };

    // Whether this platform's build counts the C allocation functions and mutex locks too.
    bool countsCAllocationsAndLocks();
}
