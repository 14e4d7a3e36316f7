// Cost of the built Velunor.vst3 as a host drives it: the module loaded by the project's
// own VST3 host, at 48 kHz in blocks of 256 frames with its default settings, so that the
// framework's wrapper and the plug-in's block callback count along with the engine. Only
// the module's process calls are timed (thread CPU time), as a host's meter would time
// them. The time column is per batch of 16 blocks.

#include "BenchSupport.h"
#include "HostObjects.h"
#include "StereoProcessData.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
    using namespace velunor::bench;
    using namespace Steinberg;

    void hostedModuleDefaults (benchmark::State& state)
    {
        const Vst3Module module (Vst3Module::libraryInBundle (VELUNOR_VST3_BUNDLE_PATH));
        IPluginFactory* factory = module.createFactory();
        if (factory == nullptr)
        {
            state.SkipWithError (("the module did not load: " + module.error()).c_str());
            return;
        }

        auto instance = std::make_unique<Vst3Instance> (*factory);
        if (! instance->startProcessing (sampleRate, blockSize))
        {
            instance.reset();
            factory->release();
            state.SkipWithError ("the module refused to process");
            return;
        }

        // A batch of distinct input blocks, processed into one output block, as a host hands
        // the module a new block each time.
        std::vector<float> inputs[2] = { std::vector<float> (static_cast<std::size_t> (blockSize * blocksPerBatch)),
                                         std::vector<float> (static_cast<std::size_t> (blockSize * blocksPerBatch)) };
        std::vector<float> outputs[2] = { std::vector<float> (blockSize), std::vector<float> (blockSize) };
        ParameterChanges noChanges;
        StereoProcessData data;

        NoiseBlocks noise;
        std::vector<StereoFrame> frames (inputs[0].size());
        auto nextBatch = [&] {
            noise.next (frames.data(), static_cast<int> (frames.size()));
            for (std::size_t i = 0; i < frames.size(); ++i)
            {
                inputs[0][i] = frames[i].left;
                inputs[1][i] = frames[i].right;
            }
        };
        auto processBatch = [&] {
            tresult result = kResultOk;
            for (int block = 0; block < blocksPerBatch; ++block)
            {
                const auto offset = static_cast<std::size_t> (block * blockSize);
                result |= instance->processor->process (data.forBlock (inputs[0].data() + offset,
                                                                       inputs[1].data() + offset, outputs[0].data(),
                                                                       outputs[1].data(), blockSize, &noChanges));
            }
            return result;
        };

        // One second first, so the tank is full and the measurement sees a steady tail.
        for (int i = 0; i < static_cast<int> (sampleRate) / (blockSize * blocksPerBatch); ++i)
        {
            nextBatch();
            processBatch();
        }

        double seconds = 0.0;
        for (auto _ : state)
        {
            nextBatch();
            const double start = threadSeconds();
            const tresult result = processBatch();
            const double done = threadSeconds();
            benchmark::DoNotOptimize (result);
            state.SetIterationTime (done - start);
            seconds += done - start;
        }
        reportCost (state, "module", seconds, static_cast<double> (state.iterations()) * blockSize * blocksPerBatch);

        instance.reset();
        factory->release();
    }
}

BENCHMARK (hostedModuleDefaults)->Name ("Velunor.vst3/defaults")->UseManualTime()->Unit (benchmark::kMicrosecond);
