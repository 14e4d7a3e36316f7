#include "RenderLoop.h"

#include "Interruption.h"
#include "RenderEnd.h"
#include "RenderFailure.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace
{
constexpr double quietSecondsToStop = 1.0;

// Reads the next input frames into channels 0 and 1; a mono file feeds both.
void readInputBlock (juce::AudioFormatReader& input, juce::AudioBuffer<float>& stereo,
                     int64_t position, int frames)
{
    stereo.clear();
    if (frames <= 0)
        return;

    input.read (&stereo, 0, frames, position, true, true);
    if (input.numChannels == 1)
        stereo.copyFrom (1, 0, stereo, 0, 0, frames);
}
} // namespace

RenderResult renderThrough (juce::AudioPluginInstance& instance,
                            juce::AudioFormatReader& input,
                            WavOutput& output,
                            int blockSize,
                            int64_t tailFrames,
                            TerminalProgress& progress)
{
    const auto sampleRate = input.sampleRate;
    const auto inputFrames = static_cast<int64_t> (input.lengthInSamples);
    const auto channels = std::max ({ 2, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels() });

    juce::AudioBuffer<float> stereoInput (2, blockSize);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> framePeaks (static_cast<size_t> (blockSize));

    RenderEnd end (inputFrames, tailFrames, static_cast<int64_t> (std::llround (quietSecondsToStop * sampleRate)));
    RenderResult result;
    int64_t position = 0;
    const auto cpuStart = std::clock();

    while (! end.finished())
    {
        if (interruptionRequested())
            throw RenderFailure (ExitCode::interrupted, "interrupted; nothing was written");

        const auto inputHere = static_cast<int> (std::clamp<int64_t> (inputFrames - position, 0, blockSize));
        readInputBlock (input, stereoInput, position, inputHere);

        // Any further channels (a side chain, say) get silence.
        buffer.clear();
        buffer.copyFrom (0, 0, stereoInput, 0, 0, blockSize);
        buffer.copyFrom (1, 0, stereoInput, 1, 0, blockSize);

        midi.clear();
        instance.processBlock (buffer, midi);

        const auto* left = buffer.getReadPointer (0);
        const auto* right = buffer.getReadPointer (1);
        for (size_t i = 0; i < framePeaks.size(); ++i)
            framePeaks[i] = std::max (std::abs (left[i]), std::abs (right[i]));

        const auto kept = static_cast<int> (end.keep (framePeaks.data(), blockSize));
        output.write (buffer, kept);
        result.levels.add (left, kept);
        result.levels.add (right, kept);

        position += blockSize;
        progress.update (static_cast<double> (end.framesKept()) / sampleRate);
    }

    if (interruptionRequested())
        throw RenderFailure (ExitCode::interrupted, "interrupted; nothing was written");

    result.cpuSeconds = static_cast<double> (std::clock() - cpuStart) / CLOCKS_PER_SEC;
    result.frames = end.framesKept();
    result.endedAtLength = end.endedAtLength();
    return result;
}
