// Cost of the plug-in's whole block callback at 48 kHz in blocks of 256 frames with
// default parameters: parameter reads, interleaving, the engine and de-interleaving.

#include "CorvanelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int blockSize = 256;

void processBlockDefaults (benchmark::State& state)
{
    // Parameter trees need the framework's message machinery to exist.
    const juce::ScopedJuceInitialiser_GUI framework;
    CorvanelAudioProcessor processor;
    processor.prepareToPlay (benchRate, blockSize);

    juce::AudioBuffer<float> input (2, blockSize);
    std::mt19937 generator (12345);
    std::uniform_real_distribution<float> distribution (-0.5f, 0.5f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (channel, i, distribution (generator));

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    constexpr double framesPerIteration = blockSize;
    state.counters["time_per_frame"] = benchmark::Counter (framesPerIteration,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter (framesPerIteration / benchRate,
        benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK (processBlockDefaults)->Name ("processBlock/defaults")->Unit (benchmark::kMicrosecond);
