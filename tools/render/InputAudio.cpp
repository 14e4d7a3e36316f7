#include "InputAudio.h"

#include "DeclaredLength.h"
#include "InputFileView.h"
#include "RenderFailure.h"

#include <optional>

namespace
{
[[noreturn]] void inputFailure (const juce::String& message)
{
    throw RenderFailure (ExitCode::input, message.toStdString());
}

// An uncompressed reader reads exactly a frame's bytes for that frame, so one
// frame read shows whether the file reaches it.
int64_t uncompressedFramesHeld (juce::AudioFormatReader& reader, InputFileView& view)
{
    return framesPresent (reader.lengthInSamples, [&] (int64_t frame)
    {
        int samples[2] {};
        int* channels[] = { samples, samples + 1 };
        view.forgetReadsPastEnd();
        reader.read (channels, static_cast<int> (reader.numChannels), frame, 1, false);
        return ! view.readPastEnd();
    });
}

// A decoder reads ahead, but asks for more at the very end of the file only
// once it has nothing left to decode: the audio ends in the block being read.
int64_t compressedFramesHeld (juce::AudioFormatReader& reader, InputFileView& view)
{
    constexpr int blockSize = 4096;
    juce::AudioBuffer<float> block (static_cast<int> (reader.numChannels), blockSize);
    const auto declared = reader.lengthInSamples;

    for (int64_t start = 0; start < declared; start += blockSize)
    {
        const auto frames = static_cast<int> (std::min<int64_t> (blockSize, declared - start));
        view.forgetReadsPastEnd();
        reader.read (&block, 0, frames, start, true, true);
        if (view.askedAtEnd())
            return endOfDecodedAudio (start, frames, declared, [&] (int64_t frame)
            {
                for (int channel = 0; channel < block.getNumChannels(); ++channel)
                    if (block.getSample (channel, static_cast<int> (frame)) != 0.0f)
                        return false;
                return true;
            });
    }
    return declared;
}

std::optional<InputAudio> openAs (juce::AudioFormat& format, const juce::File& file)
{
    auto ownedView = std::make_unique<InputFileView> (file);
    if (! ownedView->openedOk())
        inputFailure ("cannot open " + file.getFullPathName());
    auto& view = *ownedView;

    // The reader owns the view from here on, and deletes it if it fails.
    InputAudio input;
    input.reader.reset (format.createReaderFor (ownedView.release(), true));
    if (input.reader == nullptr)
        return std::nullopt;

    auto& reader = *input.reader;
    if (reader.numChannels < 1 || reader.numChannels > 2)
        inputFailure (file.getFullPathName() + " has " + juce::String (reader.numChannels)
                      + " channels; only mono and stereo files can be rendered");
    if (! (reader.sampleRate > 0.0))
        inputFailure (file.getFullPathName() + " has no valid sample rate");

    input.declaredFrames = reader.lengthInSamples;
    reader.lengthInSamples = format.isCompressed() ? compressedFramesHeld (reader, view)
                                                   : uncompressedFramesHeld (reader, view);
    return input;
}
} // namespace

InputAudio openInputAudio (juce::AudioFormatManager& formats, const juce::File& file)
{
    if (! file.existsAsFile())
        inputFailure ("no such input file: " + file.getFullPathName());

    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto& format = *formats.getKnownFormat (i);
        if (format.canHandleFile (file))
            if (auto input = openAs (format, file))
                return std::move (*input);
    }
    inputFailure ("cannot read " + file.getFullPathName() + " as audio (" + formats.getWildcardForAllFormats() + ")");
}
