#pragma once

// What the fuzzers share: a finding is reported on standard error and the process
// aborts, so that libFuzzer keeps the input; an input that takes more than 100 ms of
// the thread's CPU time is a finding too (libFuzzer's own -timeout counts whole
// seconds). CPU time rather than wall time: the machines fuzzing are shared.

#include <cstdio>
#include <cstdlib>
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

// Times one input's work; slower than the limit (VELUNOR_FUZZ_SLOW_MS, 100 by default)
// is a finding.
class SlowInputGuard
{
public:
    explicit SlowInputGuard (const char* fuzzerName) : fuzzer (fuzzerName) {}

    ~SlowInputGuard()
    {
        static const double limit = [] {
            const char* text = std::getenv ("VELUNOR_FUZZ_SLOW_MS");
            return text != nullptr ? std::atof (text) : 100.0;
        }();
        const auto spent = threadCpuMilliseconds() - started;
        if (spent > limit)
        {
            std::fprintf (stderr, "%s: a slow input: %.1f ms of CPU time\n", fuzzer, spent);
            std::abort();
        }
    }

    SlowInputGuard (const SlowInputGuard&) = delete;
    SlowInputGuard& operator= (const SlowInputGuard&) = delete;

private:
    const char* fuzzer;
    double started = threadCpuMilliseconds();
};
} // namespace velunor::fuzz
