// The character shapers, the hold, and the output mix with its soft clip.

#include "CharacterShaping.h"
#include "EngineTestSupport.h"
#include "ReverbEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
    using namespace enginetest;

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    float shape (int mode, float wet)
    {
        if (mode == 1)
            return velunor::character::coldDigital (wet);
        if (mode == 2)
            return velunor::character::sunnyTape (wet);
        return velunor::character::scorchedCassette (wet);
    }

    struct ShapeCase
    {
        int mode;
        float wet;
        float expected;
    };

    class CharacterShape : public ::testing::TestWithParam<ShapeCase>
    {
    };

    // Dead zones around zero and output ceilings of each character.
    TEST_P (CharacterShape, ThresholdsAndLimits)
    {
        const ShapeCase& c = GetParam();
        EXPECT_EQ (shape (c.mode, c.wet), c.expected) << "mode " << c.mode << " wet " << c.wet;
    }

    INSTANTIATE_TEST_SUITE_P (
        Cases, CharacterShape,
        ::testing::Values (
            // Cold digital: below about 0.000122 is zero; the ceiling is 3793/4096.
            ShapeCase { 1, 0.000122f, 0.0f }, ShapeCase { 1, -0.000122f, 0.0f },
            ShapeCase { 1, 0.0001222f, 1.0f / 4096.0f }, ShapeCase { 1, -0.0001222f, -1.0f / 4096.0f },
            ShapeCase { 1, 50.0f, 3793.0f / 4096.0f }, ShapeCase { 1, -inf, -3793.0f / 4096.0f },
            // Sunny tape: below about 0.000052 is zero; the ceiling is 7123/8192.
            ShapeCase { 2, 0.0000519f, 0.0f }, ShapeCase { 2, 0.0000521f, 1.0f / 8192.0f },
            ShapeCase { 2, -0.0000521f, -1.0f / 8192.0f }, ShapeCase { 2, 50.0f, 7123.0f / 8192.0f },
            ShapeCase { 2, -inf, -7123.0f / 8192.0f },
            // Scorched cassette: below about 0.00152 is zero; magnitude 1 or more gives 180/256.
            ShapeCase { 3, 0.0015f, 0.0f }, ShapeCase { 3, -0.0015f, 0.0f }, ShapeCase { 3, 0.00153f, 1.0f / 256.0f },
            ShapeCase { 3, -0.00153f, -1.0f / 256.0f }, ShapeCase { 3, 1.0f, 180.0f / 256.0f },
            ShapeCase { 3, 7.5f, 180.0f / 256.0f }, ShapeCase { 3, -1.0f, -180.0f / 256.0f },
            ShapeCase { 3, inf, 180.0f / 256.0f }));

    // The cassette takes a sign only from values below zero: a negative zero, or a tiny
    // negative value whose companded level rounds to zero, comes out as a positive zero.
    TEST (CharacterShape, CassetteZeroLevelIsPositive)
    {
        for (float wet : { -0.0f, -1.0e-9f, -0.00001f })
        {
            const float shaped = velunor::character::scorchedCassette (wet);
            EXPECT_EQ (shaped, 0.0f) << wet;
            EXPECT_FALSE (std::signbit (shaped)) << wet;
        }
    }

    // Runs noise through the engine with the dry path muted, so the output is a function of
    // the held wet pair alone.
    std::vector<StereoFrame> wetOnlyOutput (int quality, int frames, int blockSize)
    {
        ReverbEngine engine;
        engine.prepare (48000.0);
        ParameterSnapshot controls;
        controls[Parameter::dry] = 0.0f;
        controls[Parameter::wet] = 1.0f;
        controls[Parameter::quality] = static_cast<float> (quality);
        controls[Parameter::pregain] = 2.0f;
        applyToEngine (controls, engine);
        auto signal = noise (static_cast<std::size_t> (frames), 0.8f, 17);
        processInBlocks (engine, signal, blockSize);
        return signal;
    }

    struct HoldCase
    {
        int quality;
        int period;
    };

    class CharacterHold : public ::testing::TestWithParam<HoldCase>
    {
    };

    // A new wet pair is captured every period samples from the first sample after a prepare,
    // whatever the block boundaries, and repeated in between.
    TEST_P (CharacterHold, WetChangesOnlyAtCaptures)
    {
        FlushDenormalsScope denormals;
        const HoldCase& c = GetParam();
        const auto output = wetOnlyOutput (c.quality, 12000, 7);
        int changes = 0;
        for (std::size_t n = 1; n < output.size(); ++n)
        {
            // By value: the muted dry path still adds zeros of either sign.
            const bool changed = output[n].left != output[n - 1].left || output[n].right != output[n - 1].right;
            if (n % static_cast<std::size_t> (c.period) != 0)
                ASSERT_FALSE (changed) << "sample " << n;
            else if (changed)
                ++changes;
        }
        // The tail is moving: most captures bring a new value.
        EXPECT_GT (changes, static_cast<int> (output.size()) / c.period / 2);
    }

    INSTANTIATE_TEST_SUITE_P (Modes, CharacterHold, ::testing::Values (HoldCase { 2, 2 }, HoldCase { 3, 6 }));

    // Leaving the cassette with a count left, that count runs out before the tape's period of 2.
    TEST (CharacterHold, LeftoverCountRunsOutAfterAModeSwitch)
    {
        ReverbEngine engine;
        engine.prepare (48000.0);
        engine.quality = 3;
        auto frames = silence (8); // captures at samples 0 and 6
        engine.process (frames.data(), 8);
        EXPECT_EQ (engine.holdCounter, 4);

        engine.quality = 1; // the clean and cold modes leave the count alone
        engine.process (frames.data(), 5);
        EXPECT_EQ (engine.holdCounter, 4);

        engine.quality = 2;
        engine.process (frames.data(), 4);
        EXPECT_EQ (engine.holdCounter, 0);
        engine.process (frames.data(), 1);
        EXPECT_EQ (engine.holdCounter, 1);
    }

    struct ClipCase
    {
        float input;
        float expected;
    };

    class OutputSoftClip : public ::testing::TestWithParam<ClipCase>
    {
    };

    // The dry signal alone still goes through the soft clip; non-finite input is silenced.
    TEST_P (OutputSoftClip, DryOnlyOutput)
    {
        FlushDenormalsScope denormals;
        ReverbEngine engine;
        engine.prepare (48000.0);
        ParameterSnapshot controls;
        controls[Parameter::wet] = 0.0f;
        controls[Parameter::dry] = 1.0f;
        applyToEngine (controls, engine);

        StereoFrame frame { GetParam().input, 0.25f };
        engine.process (&frame, 1);
        EXPECT_NEAR (frame.left, GetParam().expected, 5e-6f);
        EXPECT_NEAR (frame.right, std::tanh (1.15f * 0.25f) / 1.15f, 1e-7f);
    }

    INSTANTIATE_TEST_SUITE_P (Values, OutputSoftClip,
                              ::testing::Values (ClipCase { 0.5f, 0.45132f }, ClipCase { 1.0f, 0.71109f },
                                                 ClipCase { -1.0f, -0.71109f }, ClipCase { 4.0f, 0.86939f },
                                                 ClipCase { 1000.0f, 0.86939f }, ClipCase { -4.0f, -0.86939f },
                                                 ClipCase { inf, 0.0f }, ClipCase { -inf, 0.0f }, ClipCase { nan, 0.0f }));
}
