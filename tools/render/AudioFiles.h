#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Opens a mono or stereo audio file in any format the framework reads here;
// throws RenderFailure (input) otherwise.
std::unique_ptr<juce::AudioFormatReader> openInputAudio (juce::AudioFormatManager& formats, const juce::File& file);

// A WAV file written beside its final name and renamed into place by commit(),
// so that a render that fails never leaves a partial file under that name.
class WavOutput
{
public:
    // Throws RenderFailure (output) when the file cannot be created.
    WavOutput (const juce::File& target, double sampleRate, int channels, int bitsPerSample);

    void write (const juce::AudioBuffer<float>& buffer, int frames);

    // Finishes the file and gives it its name; throws RenderFailure (output).
    void commit();

private:
    juce::File target;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};
