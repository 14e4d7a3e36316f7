/*
 * Opens the audio a render reads and writes the WAV file it produces, turning failures into
 * RenderFailure with an input or output exit code. A WavOutput is constructed, given blocks
 * through write, then committed once. Until the commit, samples go to a temporary file, which is
 * deleted with the object if the render stops early.
 */
#include "AudioFiles.h"

#include "RenderFailure.h"

namespace
{
[[noreturn]] void inputFailure (const juce::String& message)
{
    throw RenderFailure (ExitCode::input, message.toStdString());
}

[[noreturn]] void outputFailure (const juce::File& target)
{
    throw RenderFailure (ExitCode::output, "cannot write " + target.getFullPathName().toStdString());
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> openInputAudio (juce::AudioFormatManager& formats, const juce::File& file)
{
    if (! file.existsAsFile())
        inputFailure ("no such input file: " + file.getFullPathName());

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        inputFailure ("cannot read " + file.getFullPathName() + " as audio (" + formats.getWildcardForAllFormats() + ")");
    if (reader->numChannels < 1 || reader->numChannels > 2)
        inputFailure (file.getFullPathName() + " has " + juce::String (reader->numChannels)
                      + " channels; only mono and stereo files can be rendered");
    // Written as a negated comparison so that a NaN rate is refused along with zero and negative
    // ones.
    if (! (reader->sampleRate > 0.0))
        inputFailure (file.getFullPathName() + " has no valid sample rate");
    return reader;
}

WavOutput::WavOutput (const juce::File& targetFile, double sampleRate, int channels, int bitsPerSample)
    : target (targetFile),
      temporary (targetFile, juce::TemporaryFile::useHiddenFile)
{
    auto stream = temporary.getFile().createOutputStream();
    if (stream == nullptr)
        outputFailure (target);

    // 32 bits per sample is written as floating point.
    juce::WavAudioFormat wav;
    // The stream stays owned here during the call, because the writer takes it over only on
    // success; if no writer is made, the unique_ptr still closes and frees it.
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (channels),
                                       bitsPerSample, {}, 0));
    if (writer == nullptr)
        outputFailure (target);
    stream.release(); // the writer owns it now
}

// Writes the first `frames` samples of each channel, so a last block may be shorter than the
// buffer. Must not be called after commit(), which destroys the writer.
void WavOutput::write (const juce::AudioBuffer<float>& buffer, int frames)
{
    if (frames > 0 && ! writer->writeFromAudioSampleBuffer (buffer, 0, frames))
        outputFailure (target);
}

void WavOutput::commit()
{
    // The writer must go before the rename: it holds the temporary file open, and its destructor
    // finishes the output.
    writer.reset(); // completes the header
    if (! temporary.overwriteTargetFileWithTemporary())
        outputFailure (target);
}
