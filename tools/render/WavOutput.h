#pragma once

#include "FileReplacement.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// A WAV file written beside its final name and renamed into place by commit()
// (see FileReplacement), so that a render that fails, on a full disk too,
// never leaves a partial file under that name nor loses the file it replaces.
class WavOutput
{
public:
    // Throws RenderFailure (output) when the file cannot be created.
    WavOutput (const juce::File& target, double sampleRate, int channels, int bitsPerSample);

    // Throws RenderFailure (output) when the frames cannot be written.
    void write (const juce::AudioBuffer<float>& buffer, int frames);

    // Finishes the file and gives it its name; throws RenderFailure (output).
    void commit();

private:
    FileReplacement file;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};
