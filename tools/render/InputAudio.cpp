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

// A FLAC reader trusts the total its header declares and returns silence past
// the real end, but counts the frames itself, by decoding them, when the total
// is "unknown": the view shows it that way. Returns the declared total.
std::optional<uint64_t> hideDeclaredFlacTotal (InputFileView& view)
{
    uint8_t head[10] {};
    if (view.read (head, sizeof (head)) != static_cast<int> (sizeof (head)))
        return std::nullopt;
    const auto streamStart = id3v2TagLength (head, sizeof (head));

    uint8_t stream[42] {};
    const auto complete = view.setPosition (streamStart) && view.read (stream, sizeof (stream)) == static_cast<int> (sizeof (stream));
    view.setPosition (0);
    view.forgetReadsPastEnd();
    if (! complete)
        return std::nullopt;

    const auto field = flacTotalField (stream, sizeof (stream));
    if (! field)
        return std::nullopt;
    view.showInstead (streamStart + field->offset, { field->unknownLength.begin(), field->unknownLength.end() });
    return field->frames;
}

// Reading one frame shows whether the file's bytes reach it: an uncompressed
// reader reads exactly that frame's bytes.
bool frameIsInFile (juce::AudioFormatReader& reader, InputFileView& view, int64_t frame)
{
    int samples[2] {};
    int* channels[] = { samples, samples + 1 };
    view.forgetReadsPastEnd();
    reader.read (channels, static_cast<int> (reader.numChannels), frame, 1, false);
    return ! view.readPastEnd();
}

std::optional<InputAudio> openAs (juce::AudioFormat& format, const juce::File& file)
{
    auto ownedView = std::make_unique<InputFileView> (file);
    if (! ownedView->openedOk())
        inputFailure ("cannot open " + file.getFullPathName());
    auto& view = *ownedView;

    const auto declaredFlacTotal = format.isCompressed() ? hideDeclaredFlacTotal (view) : std::nullopt;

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

    input.declaredFrames = declaredFlacTotal ? static_cast<int64_t> (*declaredFlacTotal) : reader.lengthInSamples;
    if (! format.isCompressed())
    {
        reader.lengthInSamples = framesPresent (reader.lengthInSamples, [&] (int64_t frame)
                                                { return frameIsInFile (reader, view, frame); });
    }
    else if (! declaredFlacTotal)
    {
        const auto mostFrames = file.getSize() * mostFramesPerCompressedByte;
        input.lengthBoundedBySize = reader.lengthInSamples > mostFrames;
        reader.lengthInSamples = std::min (reader.lengthInSamples, mostFrames);
    }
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
