// How long a render runs after its input: the module's tail, --tail, and the early
// stop once the output has stayed below -120 dBFS for a second.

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

Rendered render (const juce::StringArray& options)
{
    ScratchFolder scratch;
    const auto input = testSignal (sampleRate, 2, inputSeconds);
    writeAudio (scratch.file ("in.wav"), input, SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    juce::StringArray arguments { scratch.file ("in.wav").getFullPathName(), scratch.file ("out.wav").getFullPathName() };
    arguments.addArray (options);
    const auto run = runRender (arguments);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    return { readAudio (scratch.file ("out.wav")).audio, input.frames() };
}

size_t seconds (double s) { return static_cast<size_t> (std::llround (s * sampleRate)); }

float framePeak (const Audio& audio, size_t frame)
{
    return std::max (std::abs (audio.channels[0][frame]), std::abs (audio.channels[1][frame]));
}
} // namespace

// Freeze holds the tail up, so nothing ends it early.
TEST (RenderTail, RunsForTheLengthTheModuleReports)
{
    const auto rendered = render ({ "--set", "freeze=on" });
    EXPECT_EQ (rendered.audio.frames(), rendered.inputFrames + seconds (8.0));
}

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
    // A short, clean decay dies well inside the 8 seconds the module reports.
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
