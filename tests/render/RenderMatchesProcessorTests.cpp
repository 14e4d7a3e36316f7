// velunor-render, loading the built VST3 module as a host does, must produce
// exactly what the plug-in's processor produces in this process.

#include "RenderToolSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

namespace
{
constexpr double inputSeconds = 0.5;
constexpr double tailSeconds = 0.3;
// Not 48 kHz, so that a render at any other rate than the file's shows.
constexpr double sampleRate = 44100.0;
// 32-bit float keeps the samples from being rounded to an integer step, which the exact
// comparisons below depend on. It is also the format the tool is expected to write when no --bits
// is given.
constexpr int floatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

size_t framesWithTail (const Audio& input)
{
    // For half a second of input at 44100 Hz this is 22050 + 13230 = 35280 frames, the 0.80 s that
    // the summary line must show. Rounding keeps a product just under a whole number from losing a
    // frame.
    return input.frames() + static_cast<size_t> (std::llround (tailSeconds * sampleRate));
}

juce::StringArray renderArguments (const ScratchFolder& scratch, const char* input, const char* output, int blockSize)
{
    return { scratch.file (input).getFullPathName(), scratch.file (output).getFullPathName(),
             "--block", juce::String (blockSize), "--tail", juce::String (tailSeconds) };
}
} // namespace

TEST (RenderTool, MatchesTheProcessorRunInProcess)
{
    struct Case
    {
        const char* name;
        int inputChannels;
        // A size that does not divide the render leaves a short block: 35280 frames are 953 blocks
        // of 37 and 19 frames over.
        int blockSize;
        std::vector<Setting> settings;
    };

    const Case cases[] = {
        { "defaults, stereo, 512-frame blocks", 2, 512, {} },
        { "mono into both sides, odd block, typed loosely", 1, 37,
          { { "time", "0.9", "0.9" }, { "predelay", "40 ms", "40" }, { "quality", "sunny tape", "Sunny Tape" } } },
        { "freeze and modulation", 2, 64,
          { { "freeze", "ON", "On" }, { "mod", "0.5", "0.5" }, { "wet", "1.2", "1.2" }, { "size", "0.3", "0.3" } } },
        { "the last character with every other control moved", 2, 256,
          { { "quality", "Scorched Cassette", "Scorched Cassette" }, { "lowcut", "300", "300" },
            { "pregain", "2.5", "2.5" }, { "tone", "0.8", "0.8" }, { "diffusion", "0.2", "0.2" },
            { "dry", "0.5", "0.5" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new folder for each case, so that the check of the file names at the end sees this
        // case's files and no leftovers.
        ScratchFolder scratch;
        const auto input = testSignal (sampleRate, c.inputChannels, inputSeconds);
        writeAudio (scratch.file ("in.wav"), input, floatWav);

        auto arguments = renderArguments (scratch, "in.wav", "out.wav", c.blockSize);
        arguments.addArray (setArguments (c.settings));
        const auto run = runRender (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto rendered = readAudio (scratch.file ("out.wav"));
        EXPECT_EQ (rendered.format, floatWav);
        EXPECT_EQ (rendered.audio.sampleRate, sampleRate);
        // Two channels are expected for the mono input as well. This and the frame count are
        // assertions, so a render of the wrong shape ends the test before the samples are
        // compared.
        ASSERT_EQ (rendered.audio.channels.size(), 2u);
        ASSERT_EQ (rendered.audio.frames(), framesWithTail (input));

        // The processor gets the same block size and total length as the tool, so neither can be
        // the cause of a difference.
        const auto expected = renderInProcess (input, c.blockSize, c.settings, framesWithTail (input));
        EXPECT_EQ (differenceBetween (rendered.audio, expected), "");

        // The summary names the file and what is in it; nothing else is left behind.
        EXPECT_NE (run.output.find ("out.wav: 0.80 s, stereo, 44100 Hz, 32-bit float; peak "), std::string::npos)
            << run.output;
        EXPECT_EQ (scratch.names(), juce::StringArray ({ "in.wav", "out.wav" }));
    }
}

TEST (RenderTool, WritesTheSampleFormatAskedFor)
{
    ScratchFolder scratch;
    writeAudio (scratch.file ("in.wav"), testSignal (sampleRate, 2, inputSeconds), floatWav);
    ASSERT_EQ (runRender (renderArguments (scratch, "in.wav", "float.wav", 512)).exitCode, 0);
    // The reference for the cases below. Integer files cannot hold samples beyond full scale while
    // float files can, so this render has to stay within full scale for the step limits to hold.
    const auto floatRender = readAudio (scratch.file ("float.wav")).audio;

    struct Case
    {
        int bits;
        int format;
        // The largest error allowed for one sample. Rounding to nearest costs half a step, but a
        // sample of exactly 1.0 can only be stored in 16 bits as 32767/32768, a whole step off.
        // Float output must match exactly, hence 0.
        float step;
    };
    const Case cases[] = {
        { 16, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0f / 32768.0f },
        { 24, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1.0f / 8388608.0f },
        { 32, floatWav, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.bits) + " bits");
        const auto name = "out" + juce::String (c.bits) + ".wav";
        auto arguments = renderArguments (scratch, "in.wav", name.toRawUTF8(), 512);
        arguments.addArray ({ "--bits", juce::String (c.bits) });
        const auto run = runRender (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto rendered = readAudio (scratch.file (name));
        // The difference alone would not catch a file finer than asked for: a float file would
        // pass the 16-bit limit too.
        EXPECT_EQ (rendered.format, c.format);
        // The same render, rounded to the format's step.
        EXPECT_LE (largestDifference (rendered.audio, floatRender), c.step);
    }
}

TEST (RenderTool, ReadsWavAiffAndFlacAlike)
{
    ScratchFolder scratch;
    // A 24-bit signal, which all three formats hold exactly.
    writeAudio (scratch.file ("in.wav"), testSignal (sampleRate, 2, inputSeconds), SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    // Read back after the rounding to 24 bits, so the AIFF and FLAC files are written from the
    // values the WAV file really holds and not from the unrounded signal.
    const auto input = readAudio (scratch.file ("in.wav")).audio;
    writeAudio (scratch.file ("in.aiff"), input, SF_FORMAT_AIFF | SF_FORMAT_PCM_24);
    writeAudio (scratch.file ("in.flac"), input, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);

    std::vector<Audio> renders;
    // The order matters: the comparisons below take index 0, the WAV render, as the reference, 1
    // as AIFF and 2 as FLAC.
    for (const auto* name : { "in.wav", "in.aiff", "in.flac" })
    {
        SCOPED_TRACE (name);
        // The whole input name stays in the output name, as in in.aiff.out.wav, so the three
        // renders do not overwrite one another or the input.
        const auto output = juce::String (name) + ".out.wav";
        const auto run = runRender (renderArguments (scratch, name, output.toRawUTF8(), 512));
        ASSERT_EQ (run.exitCode, 0) << run.output;
        renders.push_back (readAudio (scratch.file (output)).audio);
        EXPECT_EQ (renders.back().frames(), framesWithTail (input));
    }

    // The framework's readers scale 24-bit words to floats in slightly different
    // ways; what is left after the reverb is far below -120 dBFS.
    constexpr float readerRounding = 1.0e-6f;
    // One 24-bit step is about 1.2e-7, so the limit allows roughly eight steps.
    EXPECT_LE (largestDifference (renders[1], renders[0]), readerRounding) << "AIFF";
    EXPECT_LE (largestDifference (renders[2], renders[0]), readerRounding) << "FLAC";
}
