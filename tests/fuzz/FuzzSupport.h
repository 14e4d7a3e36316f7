#pragma once

// What the fuzzers share: a finding is reported on standard error and the process
// aborts, so that libFuzzer keeps the input; an input that takes more than 100 ms of
// the thread's CPU time is a finding too (libFuzzer's own -timeout counts whole
// seconds). CPU time rather than wall time: the machines fuzzing are shared.

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <ctime>

namespace velunor::fuzz
{
[[noreturn]] inline void fail (const char* fuzzer, const char* what)
{
    std::fprintf (stderr, "%s: %s\n", fuzzer, what);
    std::abort();
}

inline double threadCpuMilliseconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) * 1000.0 + static_cast<double> (now.tv_nsec) / 1.0e6;
}

// Runs one input's work (which must give the same result when run again) and fails
// when it takes more than the limit (VELUNOR_FUZZ_SLOW_MS, 100 by default). A thread
// of a machine shared with others can stall now and then: an input is slow when it is
// slow every time, so a slow first run is timed twice more and the quickest counts.
template <typename Work>
void runPromptly (const char* fuzzer, Work&& work)
{
    static const double limit = [] {
        const char* text = std::getenv ("VELUNOR_FUZZ_SLOW_MS");
        return text != nullptr ? std::atof (text) : 100.0;
    }();

    const auto timed = [&work] {
        const auto started = threadCpuMilliseconds();
        work();
        return threadCpuMilliseconds() - started;
    };

    auto quickest = timed();
    for (int again = 0; again < 2 && quickest > limit; ++again)
        quickest = std::min (quickest, timed());

    if (quickest > limit)
    {
        std::fprintf (stderr, "%s: a slow input: %.1f ms of CPU time, three times over\n", fuzzer, quickest);
        std::abort();
    }
}
} // namespace velunor::fuzz
