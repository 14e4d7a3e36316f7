/*
 * Gives the render tests two ways to process the same audio: the command-line tool run as a child
 * process on files, and the plug-in's processor run directly in memory. Samples are held as one
 * vector per channel, while libsndfile works on interleaved frames, so reading and writing convert
 * between the two layouts. A command that cannot be started or a file that cannot be opened
 * throws, whereas a tool that runs and fails reports it through its exit code.
 */
#include "RenderToolSupport.h"

#include "CorvanelAudioProcessor.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <random>

AudioFile readAudio (const juce::File& file)
{
    // libsndfile expects a zeroed format when it opens a file for reading, and fills in the rest
    // from the header.
    SF_INFO info {};
    auto* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (handle == nullptr)
        throw std::runtime_error ("cannot read " + file.getFullPathName().toStdString() + ": " + sf_strerror (nullptr));

    std::vector<float> interleaved (static_cast<size_t> (info.frames * info.channels));
    const auto read = sf_readf_float (handle, interleaved.data(), info.frames);
    sf_close (handle);
    // The handle is closed before this check, so a file that holds less than its header announces
    // does not leak it.
    if (read != info.frames)
        throw std::runtime_error ("short read from " + file.getFullPathName().toStdString());

    AudioFile result;
    result.format = info.format;
    result.audio.sampleRate = info.samplerate;
    const auto channels = static_cast<size_t> (info.channels);
    result.audio.channels.assign (channels, std::vector<float> (static_cast<size_t> (info.frames)));
    // In stereo, frame 2 of channel 1 sits at 2 * 2 + 1 = 5.
    for (size_t frame = 0; frame < static_cast<size_t> (info.frames); ++frame)
        for (size_t channel = 0; channel < channels; ++channel)
            result.audio.channels[channel][frame] = interleaved[frame * channels + channel];
    return result;
}

void writeAudio (const juce::File& file, const Audio& audio, int format)
{
    SF_INFO info {};
    info.samplerate = static_cast<int> (audio.sampleRate);
    info.channels = static_cast<int> (audio.channels.size());
    info.format = format;
    auto* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    if (handle == nullptr)
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString() + ": " + sf_strerror (nullptr));

    // The length comes from the first channel, so the others must be at least as long.
    const auto channels = audio.channels.size();
    std::vector<float> interleaved (audio.frames() * channels);
    for (size_t frame = 0; frame < audio.frames(); ++frame)
        for (size_t channel = 0; channel < channels; ++channel)
            interleaved[frame * channels + channel] = audio.channels[channel][frame];
    sf_writef_float (handle, interleaved.data(), static_cast<sf_count_t> (audio.frames()));
    sf_close (handle);
}

Audio testSignal (double sampleRate, int channels, double seconds)
{
    Audio audio;
    audio.sampleRate = sampleRate;
    // Part of a frame left over at the end is dropped.
    const auto frames = static_cast<size_t> (seconds * sampleRate);
    audio.channels.assign (static_cast<size_t> (channels), std::vector<float> (frames, 0.0f));

    // The seed is fixed and the standard defines this generator's sequence, so each run draws the
    // same noise.
    std::minstd_rand noise (7);
    const auto range = static_cast<float> (std::minstd_rand::max());
    for (size_t frame = 0; frame < frames; ++frame)
    {
        const auto t = static_cast<double> (frame) / sampleRate;
        // A 20 ms burst every 150 ms over a low tone, each side a little different.
        const bool inBurst = std::fmod (t, 0.15) < 0.02;
        for (size_t channel = 0; channel < audio.channels.size(); ++channel)
        {
            // 110 Hz on the first channel, 165 Hz on the second.
            const auto tone = 0.3 * std::sin (2.0 * 3.14159265358979 * (110.0 + 55.0 * static_cast<double> (channel)) * t);
            // The draw is scaled to between -1 and 1, then halved, so tone and burst together stay
            // within 0.8 of full scale. Each channel takes its own draw, which makes the sides
            // differ; a change in the number or order of draws changes the signal.
            const auto burst = inBurst ? 0.5f * (static_cast<float> (noise()) / range * 2.0f - 1.0f) : 0.0f;
            audio.channels[channel][frame] = static_cast<float> (tone) + burst;
        }
    }
    return audio;
}

// A mismatch in shape is recorded as a test failure without stopping, and the part that both
// recordings share is still compared.
float largestDifference (const Audio& a, const Audio& b)
{
    EXPECT_EQ (a.channels.size(), b.channels.size());
    EXPECT_EQ (a.frames(), b.frames());
    float largest = 0.0f;
    for (size_t channel = 0; channel < std::min (a.channels.size(), b.channels.size()); ++channel)
        for (size_t frame = 0; frame < std::min (a.frames(), b.frames()); ++frame)
            largest = std::max (largest, std::abs (a.channels[channel][frame] - b.channels[channel][frame]));
    return largest;
}

std::string differenceBetween (const Audio& a, const Audio& b)
{
    // Returning here also keeps the loops below, which index both recordings with the bounds of
    // the first, within range.
    if (a.channels.size() != b.channels.size() || a.frames() != b.frames())
        return std::to_string (a.channels.size()) + " channels of " + std::to_string (a.frames()) + " frames against "
               + std::to_string (b.channels.size()) + " channels of " + std::to_string (b.frames()) + " frames";

    size_t differing = 0;
    std::string first;
    for (size_t channel = 0; channel < a.channels.size(); ++channel)
        for (size_t frame = 0; frame < a.frames(); ++frame)
        {
            const auto x = a.channels[channel][frame];
            const auto y = b.channels[channel][frame];
            // Comparing bytes rather than values tells 0.0 from -0.0, and lets a NaN equal an
            // identical NaN.
            if (std::memcmp (&x, &y, sizeof (float)) == 0)
                continue;
            // Channels are scanned one after the other, so the difference described is the first
            // in the lowest differing channel, not necessarily the earliest in time.
            if (differing++ == 0)
                first = "channel " + std::to_string (channel) + ", frame " + std::to_string (frame) + ": "
                        + std::to_string (x) + " against " + std::to_string (y);
        }
    return differing == 0 ? std::string() : first + " (" + std::to_string (differing) + " samples differ)";
}

// Each element is passed as one argument, so a value with spaces such as "quality=Clean 48k" needs
// no quoting.
ToolRun runCommand (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        throw std::runtime_error ("cannot start " + command[0].toStdString());

    ToolRun run;
    // The output is drained before waiting, since a child that fills the pipe would otherwise
    // block and never exit. The wait that follows allows two minutes.
    run.output = process.readAllProcessOutput().toStdString();
    if (! process.waitForProcessToFinish (120000))
        throw std::runtime_error (command[0].toStdString() + " did not finish");
    run.exitCode = static_cast<int> (process.getExitCode());
    return run;
}

ToolRun runRender (const juce::StringArray& arguments)
{
    juce::StringArray command { VELUNOR_RENDER_TOOL, "--quiet" };
    command.addArray (arguments);
    return runCommand (command);
}

juce::File vst3Bundle() { return juce::File (VELUNOR_VST3_BUNDLE_PATH); }
juce::File lv2Bundle() { return juce::File (VELUNOR_LV2_BUNDLE_PATH); }

// Uses the typed spelling, so identifier "time" with "0.9" becomes the two arguments "--set" and
// "time=0.9". renderInProcess uses the canonical one.
juce::StringArray setArguments (const std::vector<Setting>& settings)
{
    juce::StringArray arguments;
    for (const auto& setting : settings)
        arguments.addArray ({ "--set", juce::String (setting.identifier) + "=" + setting.typed });
    return arguments;
}

// The block size must be positive, as the loop advances by it, and the input needs at least one
// channel. The output is stereo whatever the input.
Audio renderInProcess (const Audio& input, int blockSize, const std::vector<Setting>& settings, size_t frames)
{
    CorvanelAudioProcessor processor;
    for (const auto& setting : settings)
    {
        auto* parameter = processor.parameterState.getParameter (setting.identifier);
        // The parameter turns the text into its 0 to 1 value, the range this setter takes. The
        // identifier must exist, as the pointer is used unchecked.
        parameter->setValueNotifyingHost (parameter->getValueForText (setting.canonical));
    }
    processor.prepareToPlay (input.sampleRate, blockSize);

    Audio output;
    output.sampleRate = input.sampleRate;
    output.channels.assign (2, {});

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto block = static_cast<size_t> (blockSize);
    for (size_t start = 0; start < frames; start += block)
    {
        // Processing works in place, so the buffer still holds the last output. Clearing it also
        // supplies the silence after the input ends.
        buffer.clear();
        for (size_t i = 0; i < block && start + i < input.frames(); ++i)
            for (int channel = 0; channel < 2; ++channel)
            {
                // A mono input plays into both sides.
                const auto source = std::min (static_cast<size_t> (channel), input.channels.size() - 1);
                buffer.setSample (channel, static_cast<int> (i), input.channels[source][start + i]);
            }

        processor.processBlock (buffer, midi);

        // The processor gets full blocks even at the end: for 1000 frames in blocks of 512, the
        // second pass processes 512 and keeps 488.
        const auto count = std::min (block, frames - start);
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);
            output.channels[static_cast<size_t> (channel)].insert (output.channels[static_cast<size_t> (channel)].end(),
                                                                   samples, samples + count);
        }
    }
    return output;
}

// The random name keeps tests that run at the same time out of each other's folders.
ScratchFolder::ScratchFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("velunor-render-test-" + juce::Uuid().toString()))
{
    folder.createDirectory();
}

ScratchFolder::~ScratchFolder() { folder.deleteRecursively(); }

juce::StringArray ScratchFolder::names() const
{
    juce::StringArray result;
    // Hidden files too: that is where an unfinished output would hide.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        result.add (entry.getFile().getFileName());
    // Directory order is unspecified; a case-sensitive sort lets tests compare against a fixed
    // list.
    result.sort (false);
    return result;
}
