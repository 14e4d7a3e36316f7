/*
 * Passes audio buffers to a JUCE WAV writer whose stream comes from the replacement file. The
 * writer must be gone before the replacement is committed, since its destruction completes the
 * header.
 */
#include "WavOutput.h"

WavOutput::WavOutput (const juce::File& target, double sampleRate, int channels, int bitsPerSample)
    : file (target)
{
    // 32 bits per sample is written as floating point.
    juce::WavAudioFormat wav;
    auto stream = file.createStream();
   #if JUCE_MAJOR_VERSION >= 8
    writer = wav.createWriterFor (stream, juce::AudioFormatWriterOptions {}
                                              .withSampleRate (sampleRate)
                                              .withNumChannels (channels)
                                              .withBitsPerSample (bitsPerSample));
   #else
    // This form takes a raw pointer and owns the stream only on success, so the smart pointer
    // holds on to it until then.
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (channels),
                                       bitsPerSample, {}, 0));
    if (writer != nullptr)
        stream.release(); // the writer owns it now
   #endif
    if (writer == nullptr)
        file.fail();
}

void WavOutput::write (const juce::AudioBuffer<float>& buffer, int frames)
{
    // A block without frames is no failure.
    if (frames > 0 && ! writer->writeFromAudioSampleBuffer (buffer, 0, frames))
        file.fail();
}

void WavOutput::commit()
{
    writer.reset(); // writes the header, through the checked stream
    file.commit();
}
