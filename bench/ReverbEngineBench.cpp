// Cost of ReverbEngine::process at 48 kHz in blocks of 256 frames, for each character with
// the chorus off and fully on, at the plug-in's default controls and a noise input, beside
// the plain reference model of the tests on the same input and controls. Each iteration
// runs the same batch of blocks through one and then the other, so they share the
// machine's state from moment to moment. Counters: each one's CPU time per frame and
// real-time factor, and the speed-up (the model's time divided by the engine's). The time
// column is the engine's alone, per batch of 16 blocks.

#include "BenchSupport.h"
#include "EngineControls.h"
#include "FlushDenormalsScope.h"
#include "ReferenceReverb.h"
#include "ReverbEngine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    using namespace velunor::bench;

    // The plug-in's default parameter values with one character and modulation amount.
    template <typename Engine>
    void applyDefaults (Engine& engine, int quality, float modAmount)
    {
        ParameterSnapshot parameters;
        parameters[velunor::Parameter::quality] = static_cast<float> (quality);
        parameters[velunor::Parameter::mod] = modAmount;
        applyToEngine (parameters, engine);
    }

    void engineAgainstModel (benchmark::State& state)
    {
        const auto quality = static_cast<int> (state.range (0));
        const auto modAmount = static_cast<float> (state.range (1));

        const velunor::testing::FlushDenormalsScope denormals;
        auto engine = std::make_unique<ReverbEngine>();
        auto model = std::make_unique<ReferenceReverb>();
        engine->prepare (sampleRate);
        model->prepare (sampleRate);
        applyDefaults (*engine, quality, modAmount);
        applyDefaults (*model, quality, modAmount);

        NoiseBlocks noise;
        std::vector<StereoFrame> engineBatch (static_cast<std::size_t> (blockSize * blocksPerBatch));
        std::vector<StereoFrame> modelBatch (engineBatch.size());
        auto processBatch = [] (auto& processor, std::vector<StereoFrame>& batch) {
            for (int block = 0; block < blocksPerBatch; ++block)
                processor.process (batch.data() + block * blockSize, blockSize);
        };

        // One second first, so the tank is full and the measurement sees a steady tail.
        for (int i = 0; i < static_cast<int> (sampleRate) / (blockSize * blocksPerBatch); ++i)
        {
            noise.next (engineBatch.data(), static_cast<int> (engineBatch.size()));
            modelBatch = engineBatch;
            processBatch (*engine, engineBatch);
            processBatch (*model, modelBatch);
        }

        double engineSeconds = 0.0;
        double modelSeconds = 0.0;
        for (auto _ : state)
        {
            noise.next (engineBatch.data(), static_cast<int> (engineBatch.size()));
            modelBatch = engineBatch;

            const double start = threadSeconds();
            processBatch (*engine, engineBatch);
            benchmark::ClobberMemory();
            const double engineDone = threadSeconds();
            processBatch (*model, modelBatch);
            benchmark::ClobberMemory();
            const double modelDone = threadSeconds();

            state.SetIterationTime (engineDone - start);
            engineSeconds += engineDone - start;
            modelSeconds += modelDone - engineDone;
        }

        const double frames = static_cast<double> (state.iterations()) * blockSize * blocksPerBatch;
        reportCost (state, "engine", engineSeconds, frames);
        reportCost (state, "model", modelSeconds, frames);
        state.counters["speedup"] = modelSeconds / engineSeconds;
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

BENCHMARK (engineAgainstModel)->Apply (characters)->UseManualTime()->Unit (benchmark::kMicrosecond);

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
