// How long a render runs after its input: until the output has stayed below
// -120 dBFS for a second, or for --tail seconds, whichever comes first.

#include "RenderToolSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double inputSeconds = 0.3;
constexpr float minus120dBFS = 1.0e-6f;

struct Rendered
{
    Audio audio;
    size_t inputFrames = 0;
};

Rendered render (const juce::StringArray& options, double rate = sampleRate, std::string* summary = nullptr)
{
    ScratchFolder scratch;
    const auto input = testSignal (rate, 2, inputSeconds);
    writeAudio (scratch.file ("in.wav"), input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    juce::StringArray arguments { scratch.file ("in.wav").getFullPathName(), scratch.file ("out.wav").getFullPathName() };
    arguments.addArray (options);
    const auto run = runRender (arguments);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    if (summary != nullptr)
        *summary = run.output;
    return { readAudio (scratch.file ("out.wav")).audio, input.frames() };
}

size_t seconds (double s, double rate = sampleRate) { return static_cast<size_t> (std::llround (s * rate)); }

float framePeak (const Audio& audio, size_t frame)
{
    return std::max (std::abs (audio.channels[0][frame]), std::abs (audio.channels[1][frame]));
}
} // namespace

// The module reports an 8-second tail, but how long a tail rings depends on the
// settings and the sample rate: the render follows the sound itself.
TEST (RenderTail, FollowsTheTailUntilItHasBeenQuietForASecond)
{
    struct Case
    {
        const char* name;
        double rate;
        juce::StringArray options;
    };
    const Case cases[] = {
        { "long settings at 8 kHz", 8000.0, { "--set", "time=0.9", "--set", "size=1" } },
        { "frozen at 48 kHz", 48000.0, { "--set", "freeze=on" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::string summary;
        const auto rendered = render (c.options, c.rate, &summary);
        const auto& audio = rendered.audio;
        const auto reportedTailEnd = rendered.inputFrames + seconds (8.0, c.rate);
        ASSERT_GT (audio.frames(), reportedTailEnd + seconds (1.0, c.rate));
        float peakAfter8s = 0.0f;
        for (size_t frame = reportedTailEnd; frame < reportedTailEnd + seconds (0.1, c.rate); ++frame)
            peakAfter8s = std::max (peakAfter8s, framePeak (audio, frame));
        EXPECT_GE (peakAfter8s, 1.0e-4f) << "the tail was below -80 dBFS after 8 s already";

        const auto quietStart = audio.frames() - seconds (1.0, c.rate);
        for (size_t frame = quietStart; frame < audio.frames(); ++frame)
            ASSERT_LT (framePeak (audio, frame), minus120dBFS) << "at frame " << frame;
        EXPECT_GE (framePeak (audio, quietStart - 1), minus120dBFS);
        EXPECT_EQ (summary.find ("cut"), std::string::npos) << summary;
    }
}

// Freeze holds the tail up for far longer than these.
TEST (RenderTail, RunsForTheLengthAskedFor)
{
    for (const double tail : { 0.0, 0.25, 1.5 })
    {
        SCOPED_TRACE (tail);
        const auto rendered = render ({ "--set", "freeze=on", "--tail", juce::String (tail) });
        EXPECT_EQ (rendered.audio.frames(), rendered.inputFrames + seconds (tail));
    }
}

TEST (RenderTail, StopsAfterASecondBelowMinus120dBFS)
{
    // A short, clean decay.
    const auto rendered = render ({ "--set", "time=0.3", "--set", "quality=Clean 48k" });
    const auto& audio = rendered.audio;
    ASSERT_GT (audio.frames(), rendered.inputFrames + seconds (1.0));
    EXPECT_LT (audio.frames(), rendered.inputFrames + seconds (8.0));

    // The file ends with exactly one quiet second, and the reverb before it.
    const auto quietStart = audio.frames() - seconds (1.0);
    for (size_t frame = quietStart; frame < audio.frames(); ++frame)
        ASSERT_LT (framePeak (audio, frame), minus120dBFS) << "at frame " << frame;
    EXPECT_GE (framePeak (audio, quietStart - 1), minus120dBFS);
}

// Frozen, the crushed cassette character driven hard sustains itself: the
// render stops a minute after the input and says why.
TEST (RenderTail, StopsAMinuteAfterTheInputAndSaysSo)
{
    constexpr double rate = 8000.0;
    std::string summary;
    const auto rendered = render ({ "--set", "freeze=on", "--set", "quality=Scorched Cassette", "--set", "pregain=4" }, rate, &summary);
    EXPECT_EQ (rendered.audio.frames(), rendered.inputFrames + seconds (60.0, rate));
    EXPECT_NE (summary.find (" (cut 60 s after the input, the tail still above -120 dBFS), stereo"), std::string::npos) << summary;

    // Still sounding in its last second.
    float lastSecondPeak = 0.0f;
    for (auto frame = rendered.audio.frames() - seconds (1.0, rate); frame < rendered.audio.frames(); ++frame)
        lastSecondPeak = std::max (lastSecondPeak, framePeak (rendered.audio, frame));
    EXPECT_GE (lastSecondPeak, 1.0e-3f);
}
