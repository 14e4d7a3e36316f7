// A non-finite input sample, or one so large that the network overflows, must not silence
// the effect: the dry path continues at once and the reverb keeps sounding.

#include "EngineTestSupport.h"
#include "SignalEnergy.h"
#include "ReverbEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <limits>
#include <string>
#include <vector>

namespace
{
    using namespace enginetest;
    using velunor::testing::energy;

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float huge = std::numeric_limits<float>::max();

    constexpr std::size_t badStart = 20000;

    struct BadInput
    {
        std::string name;
        std::size_t length;
        std::function<StereoFrame (std::size_t)> frame; // by offset into the bad stretch
    };

    std::vector<BadInput> badInputs()
    {
        return {
            { "NaNOnTheLeft", 1, [] (std::size_t) { return StereoFrame { nan, 0.2f }; } },
            { "InfinityOnBoth", 1, [] (std::size_t) { return StereoFrame { inf, inf }; } },
            { "NegativeInfinityOnTheRight", 1, [] (std::size_t) { return StereoFrame { 0.1f, -inf }; } },
            { "LargestFloatOnBoth", 1, [] (std::size_t) { return StereoFrame { huge, huge }; } },
            // Finite, but alternating so fast that a damping state overflows.
            { "AlternatingHugeValues", 64, [] (std::size_t i) {
                 const float v = i % 2 == 0 ? 6.0e37f : -6.0e37f;
                 return StereoFrame { v, v };
             } },
        };
    }

    // The same noise, once with the bad stretch and once with silence in its place.
    std::vector<StereoFrame> input (const BadInput& bad, bool withBadStretch, std::size_t frames)
    {
        auto signal = noise (frames, 0.5f, 77);
        for (std::size_t i = 0; i < bad.length; ++i)
            signal[badStart + i] = withBadStretch ? bad.frame (i) : StereoFrame {};
        return signal;
    }

    std::vector<StereoFrame> run (const std::vector<StereoFrame>& signal, int quality, float mod, float dry, float wet)
    {
        ReverbEngine engine;
        engine.prepare (48000.0);
        ParameterSnapshot controls;
        controls[Parameter::quality] = static_cast<float> (quality);
        controls[Parameter::mod] = mod;
        controls[Parameter::dry] = dry;
        controls[Parameter::wet] = wet;
        controls[Parameter::pregain] = 4.0f;
        controls[Parameter::diffusion] = 1.0f;
        controls[Parameter::tone] = 1.0f;
        applyToEngine (controls, engine);
        auto out = signal;
        processInBlocks (engine, out, 256);
        return out;
    }

    void PrintTo (const BadInput& bad, std::ostream* out)
    {
        *out << bad.name;
    }

    class NonFiniteRecovery : public ::testing::TestWithParam<BadInput>
    {
    };

    TEST_P (NonFiniteRecovery, DryPathContinuesAndReverbKeepsSounding)
    {
        FlushDenormalsScope denormals;
        const BadInput& bad = GetParam();
        const std::size_t badEnd = badStart + bad.length;

        for (int quality = 0; quality < 4; ++quality)
            for (float mod : { 0.0f, 1.0f })
            {
                SCOPED_TRACE ("quality " + std::to_string (quality) + " mod " + std::to_string (mod));

                // Dry only: every frame after the bad stretch is exactly the clipped dry input.
                const std::size_t dryFrames = badEnd + 10000;
                const auto dryWithBad = run (input (bad, true, dryFrames), quality, mod, 1.0f, 0.0f);
                const auto dryClean = run (input (bad, false, dryFrames), quality, mod, 1.0f, 0.0f);
                const std::vector<StereoFrame> afterWithBad (dryWithBad.begin() + static_cast<std::ptrdiff_t> (badEnd), dryWithBad.end());
                const std::vector<StereoFrame> afterClean (dryClean.begin() + static_cast<std::ptrdiff_t> (badEnd), dryClean.end());
                EXPECT_TRUE (sameSignal (afterWithBad, afterClean));

                // Wet only: a second on, the reverb is as loud as if the bad stretch had been silence.
                const std::size_t wetFrames = badEnd + 120000;
                const auto wetWithBad = run (input (bad, true, wetFrames), quality, mod, 0.0f, 1.0f);
                const auto wetClean = run (input (bad, false, wetFrames), quality, mod, 0.0f, 1.0f);
                const double ratio = energy (wetWithBad, badEnd + 48000, wetFrames) / energy (wetClean, badEnd + 48000, wetFrames);
                EXPECT_GT (ratio, 0.5);
                EXPECT_LT (ratio, 2.0);
            }
    }

    INSTANTIATE_TEST_SUITE_P (Inputs, NonFiniteRecovery, ::testing::ValuesIn (badInputs()),
                              [] (const ::testing::TestParamInfo<BadInput>& param) { return param.param.name; });
}
