#pragma once

// What the benchmark programs share: the test signal, a thread CPU clock and the
// counters every case reports.

#include "StereoFrame.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
    #include <time.h>
#else
    #include <chrono>
#endif

namespace velunor::bench
{
    inline constexpr double sampleRate = 48000.0;
    inline constexpr int blockSize = 256;
    // Blocks timed together: reading a thread's CPU clock is a system call, costly enough to
    // disturb a single block's measurement.
    inline constexpr int blocksPerBatch = 16;

    // A second of independent uniform noise at half scale on both channels.
    inline std::vector<StereoFrame> noiseInput()
    {
        std::mt19937 generator (12345);
        std::uniform_real_distribution<float> distribution (-0.5f, 0.5f);
        std::vector<StereoFrame> out (static_cast<std::size_t> (sampleRate));
        for (auto& frame : out)
            frame = { distribution (generator), distribution (generator) };
        return out;
    }

    // Hands out the noise block after block, round and round.
    class NoiseBlocks
    {
    public:
        // Fills frames with the next count frames of the noise.
        void next (StereoFrame* frames, int count)
        {
            for (int i = 0; i < count; ++i)
            {
                frames[i] = noise[position];
                position = position + 1 == noise.size() ? 0 : position + 1;
            }
        }

    private:
        std::vector<StereoFrame> noise = noiseInput();
        std::size_t position = 0;
    };

    // CPU time of the calling thread in seconds: time the thread spent running, not waiting
    // for a core, which on a shared machine is the steadier measure.
    inline double threadSeconds()
    {
#if defined(__unix__) || defined(__APPLE__)
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
#else
        return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
    }

    // Cost per frame in ns and seconds of audio per second of processing.
    inline void reportCost (benchmark::State& state, const char* name, double seconds, double frames)
    {
        state.counters[std::string (name) + "_ns_per_frame"] = seconds / frames * 1.0e9;
        state.counters[std::string (name) + "_realtime"] = frames / sampleRate / seconds;
    }
}
