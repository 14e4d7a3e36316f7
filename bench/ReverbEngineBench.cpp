// Cost of ReverbEngine::process at 48 kHz in blocks of 256 frames, for each character
// with the chorus off and fully on, at the plug-in's default controls and a noise input.
// Counters: time per frame, and the real-time factor (seconds of audio per CPU second).

#include "EngineControls.h"
#include "ReverbEngine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#if defined(__SSE__) || defined(_M_X64)
    #include <xmmintrin.h>
#endif

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int blockSize = 256;

    // The plug-in processes with flush-to-zero and denormals-are-zero on; so does the bench.
    class FlushDenormalsScope
    {
    public:
        FlushDenormalsScope()
        {
#if defined(__SSE__) || defined(_M_X64)
            saved = _mm_getcsr();
            _mm_setcsr (saved | 0x8040u);
#endif
        }
        ~FlushDenormalsScope()
        {
#if defined(__SSE__) || defined(_M_X64)
            _mm_setcsr (saved);
#endif
        }
        FlushDenormalsScope (const FlushDenormalsScope&) = delete;
        FlushDenormalsScope& operator= (const FlushDenormalsScope&) = delete;

    private:
        unsigned int saved = 0;
    };

    std::vector<StereoFrame> noiseInput (std::size_t frames)
    {
        std::mt19937 generator (12345);
        std::uniform_real_distribution<float> distribution (-0.5f, 0.5f);
        std::vector<StereoFrame> out (frames);
        for (auto& frame : out)
            frame = { distribution (generator), distribution (generator) };
        return out;
    }

    // The plug-in's default parameter values with one character and modulation amount.
    void applyDefaults (ReverbEngine& engine, int quality, float modAmount)
    {
        ParameterSnapshot parameters;
        parameters[velunor::Parameter::quality] = static_cast<float> (quality);
        parameters[velunor::Parameter::mod] = modAmount;
        applyToEngine (parameters, engine);
    }

    void processBlocks (benchmark::State& state)
    {
        const auto quality = static_cast<int> (state.range (0));
        const auto modAmount = static_cast<float> (state.range (1));

        FlushDenormalsScope denormals;
        auto engine = std::make_unique<ReverbEngine>();
        engine->prepare (benchRate);
        applyDefaults (*engine, quality, modAmount);

        const auto input = noiseInput (static_cast<std::size_t> (benchRate));
        std::vector<StereoFrame> block (blockSize);
        std::size_t position = 0;
        auto nextBlock = [&] {
            for (auto& frame : block)
            {
                frame = input[position];
                position = position + 1 == input.size() ? 0 : position + 1;
            }
        };

        // One second first, so the tank is full and the measurement sees a steady tail.
        for (int i = 0; i < static_cast<int> (benchRate) / blockSize; ++i)
        {
            nextBlock();
            engine->process (block.data(), blockSize);
        }

        for (auto _ : state)
        {
            nextBlock();
            engine->process (block.data(), blockSize);
            benchmark::DoNotOptimize (block.data());
            benchmark::ClobberMemory();
        }

        const double framesPerIteration = blockSize;
        state.SetItemsProcessed (state.iterations() * blockSize);
        state.counters["time_per_frame"] = benchmark::Counter (framesPerIteration,
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        state.counters["realtime_factor"] = benchmark::Counter (framesPerIteration / benchRate,
            benchmark::Counter::kIsIterationInvariantRate);
    }

    void characters (benchmark::internal::Benchmark* b)
    {
        b->ArgNames ({ "quality", "mod" });
        for (int quality = 0; quality < 4; ++quality)
            for (int mod = 0; mod <= 1; ++mod)
                b->Args ({ quality, mod });
    }

    std::size_t instanceBytes (double rate)
    {
        ReverbEngine engine;
        engine.prepare (rate);
        return sizeof (ReverbEngine) + engine.preDelayLine.size() * sizeof (StereoFrame)
             + engine.modulationLine.size() * sizeof (StereoFrame);
    }
}

BENCHMARK (processBlocks)->Apply (characters)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    for (double rate : { 48000.0, 192000.0 })
        std::printf ("memory per instance at %.0f Hz: %zu bytes (%zu in the record, the rest in the rings)\n",
                     rate, instanceBytes (rate), sizeof (ReverbEngine));

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
