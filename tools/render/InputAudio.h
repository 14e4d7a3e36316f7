#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>

// An audio file opened for rendering. The reader's length is what the file
// really holds (see DeclaredLength), never more than its header declares.
struct InputAudio
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    // Frames the file's header declares.
    int64_t declaredFrames = 0;

    int64_t frames() const { return reader->lengthInSamples; }
};

// Opens a mono or stereo audio file in any format the framework reads here;
// throws RenderFailure (input) otherwise. A compressed file is decoded once
// to find where its audio ends.
InputAudio openInputAudio (juce::AudioFormatManager& formats, const juce::File& file);
