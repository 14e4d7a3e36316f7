/*
 * Checks the wording of the render summary and of the notice about short input, without running
 * the tool. Small sets of samples go through OutputLevels, factsFor() puts the measured levels
 * among fixed facts, and the tests search the resulting line for expected and forbidden text. A
 * change of wording or rounding in the report therefore shows up here.
 */
#include "OutputLevels.h"
#include "RenderReport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// The tail limit is left unset, so a summary made from these facts says nothing about a cut until
// a test sets it.
RenderFacts factsFor (const OutputLevels& levels)
{
    RenderFacts facts;
    facts.outputName = "out.wav";
    facts.seconds = 2.5;
    facts.sampleRate = 48000.0;
    facts.peak = levels.peak();
    facts.rms = levels.rms();
    facts.nonFiniteSamples = levels.nonFiniteSamples();
    facts.cpuSeconds = 0.01;
    return facts;
}
} // namespace

TEST (RenderReport, LevelsAndSummaryOfWhatWasWritten)
{
    struct Case
    {
        const char* name;
        std::vector<float> samples;
        const char* says;
        const char* neverSays;
    };
    // For 0.5 and -0.25 the peak is 20 log10(0.5) = -6.0 dB and the RMS is sqrt(0.3125 / 2) =
    // 0.395, or -8.1 dB. The infinite sample must leave both unchanged, so it may not enter the
    // count either: dividing by 3 would give -9.8 dB. In the fourth case only 0.5 is left, so peak
    // and RMS agree.
    const Case cases[] = {
        { "plain audio", { 0.5f, -0.25f }, "; peak -6.0 dBFS, RMS -8.1 dBFS; CPU", "not finite" },
        { "silence", { 0.0f, 0.0f }, "; peak -inf dBFS, RMS -inf dBFS; CPU", "not finite" },
        { "an infinite sample", { 0.5f, infinity, -0.25f },
          "; 1 samples are not finite numbers (NaN or infinity); the others have peak -6.0 dBFS, RMS -8.1 dBFS; CPU", "peak -inf" },
        { "NaN and infinity", { notANumber, -infinity, 0.5f, notANumber },
          "; 3 samples are not finite numbers (NaN or infinity); the others have peak -6.0 dBFS, RMS -6.0 dBFS", "nan" },
        { "nothing but NaN", { notANumber, notANumber }, "; 2 samples are not finite numbers", "RMS nan" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OutputLevels levels;
        levels.add (c.samples.data(), static_cast<int64_t> (c.samples.size()));
        const auto line = summaryLine (factsFor (levels));
        EXPECT_NE (line.find (c.says), std::string::npos) << line;
        EXPECT_EQ (line.find (c.neverSays), std::string::npos) << line;
    }
}

TEST (RenderReport, SaysWhenTheTailWasCutAtTheLimit)
{
    OutputLevels levels;
    auto facts = factsFor (levels);
    EXPECT_EQ (summaryLine (facts).find ("cut"), std::string::npos);

    facts.tailLimitSeconds = 60.0;
    EXPECT_NE (summaryLine (facts).find ("out.wav: 2.50 s (cut 60 s after the input, the tail still above -120 dBFS), stereo"),
               std::string::npos)
        << summaryLine (facts);
}

TEST (RenderReport, NamesAnInputThatHoldsLessThanItDeclares)
{
    // 1073741820 frames at 48000 Hz last 22369.621 s, and the 100 frames held last 0.002 s.
    InputLength input { "in.wav", 48000.0, 1073741820, 100 };
    EXPECT_EQ (shortInputNotice (input),
               "in.wav: its header declares 22369.621 s (1073741820 frames), but the audio in it ends after 0.002 s "
               "(100 frames); rendering what is there");

    // Holding exactly the declared number of frames, or one more, must give no notice.
    for (const auto held : { int64_t (1073741820), int64_t (1073741821) })
    {
        input.framesHeld = held;
        EXPECT_FALSE (shortInputNotice (input).has_value());
    }
}
