// Pre-delay length, low-cut coefficient, and inputs that must never reach the network.

#include "EngineTestSupport.h"
#include "ReverbEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using namespace enginetest;

    // Each row gives a rate and a request, then what the engine must hold afterwards. At 48 kHz a
    // millisecond is 48 samples, so 10 ms becomes 480.
    struct PreDelayCase
    {
        double rate;
        float requestedMs;
        // Compared with plain float equality, so an in-range request must be stored unchanged, not
        // recomputed from the rounded sample count.
        float storedMs;
        int32_t samples;
    };

    class PreDelayLength : public ::testing::TestWithParam<PreDelayCase>
    {
    };

    // The rate is set by prepare() before the request is made, since the sample count depends on
    // both.
    TEST_P (PreDelayLength, RoundsHalvesAwayFromZeroAndClamps)
    {
        const PreDelayCase& c = GetParam();
        ReverbEngine engine;
        engine.prepare (c.rate);
        engine.setPreDelay (c.requestedMs);
        EXPECT_EQ (engine.preDelayMs, c.storedMs);
        EXPECT_EQ (engine.preDelaySamples, c.samples);
    }

    // The last two rows show that clamping precedes the conversion: -5 ms is stored as 0, and 300
    // ms as 250, which gives 250 * 48 = 12000 samples rather than 14400.
    INSTANTIATE_TEST_SUITE_P (
        Cases, PreDelayLength,
        ::testing::Values (PreDelayCase { 48000.0, 10.0f, 10.0f, 480 },
                           PreDelayCase { 48000.0, 0.01f, 0.01f, 0 },      // 0.48 samples
                           PreDelayCase { 48000.0, 0.0105f, 0.0105f, 1 },  // 0.504 samples
                           PreDelayCase { 44100.0, 250.0f, 250.0f, 11025 }, // exactly the limit
                           PreDelayCase { 48000.0, -5.0f, 0.0f, 0 },
                           PreDelayCase { 48000.0, 300.0f, 250.0f, 12000 }));

    // The expected values fit 1 / (1 + 2 * pi * cutoff / rate). For 1000 Hz at 48 kHz the fraction
    // is 0.1309, and 1 / 1.1309 = 0.88425.
    struct LowCutCase
    {
        float cutoffHz;
        float coefficient;
    };

    class LowCutCoefficient : public ::testing::TestWithParam<LowCutCase>
    {
    };

    TEST_P (LowCutCoefficient, MatchesTheCornerAt48kHz)
    {
        // The table has five decimals, so the tolerance is half a unit of the last one.
        EXPECT_NEAR (ReverbEngine::lowCutCoefficient (GetParam().cutoffHz, 48000.0), GetParam().coefficient, 5e-6f);
    }

    INSTANTIATE_TEST_SUITE_P (Corners, LowCutCoefficient,
                              ::testing::Values (LowCutCase { 20.0f, 0.99739f }, LowCutCase { 80.0f, 0.98964f },
                                                 LowCutCase { 1000.0f, 0.88425f }));

    // With the dry path muted, anything that does not reach the network leaves the output
    // exactly silent.
    struct SilentNetworkCase
    {
        // Becomes the test's suffix, so it must be unique and hold only letters, digits and
        // underscores.
        std::string name;
        bool oppositeChannels;
        float preGain;
        bool freezeBurst;
    };

    class SilentNetwork : public ::testing::TestWithParam<SilentNetworkCase>
    {
    };

    // The wet level is up and the dry level is zero, so a nonzero output sample can only have come
    // through the network.
    TEST_P (SilentNetwork, WetOutputStaysZero)
    {
        FlushDenormalsScope denormals;
        const SilentNetworkCase& c = GetParam();
        ReverbEngine engine;
        engine.prepare (48000.0);
        ParameterSnapshot controls;
        controls[Parameter::dry] = 0.0f;
        controls[Parameter::wet] = 1.5f;
        controls[Parameter::pregain] = c.preGain;
        controls[Parameter::freeze] = c.freezeBurst ? 1.0f : 0.0f;
        applyToEngine (controls, engine);

        auto signal = noise (24000, 0.9f, 4);
        // Negation is exact in floating point, so left + right is exactly zero for each frame, not
        // merely small.
        if (c.oppositeChannels)
            for (auto& frame : signal)
                frame.right = -frame.left;
        processInBlocks (engine, signal, 256);
        for (const auto& frame : signal)
        {
            ASSERT_EQ (frame.left, 0.0f);
            ASSERT_EQ (frame.right, 0.0f);
        }
    }

    INSTANTIATE_TEST_SUITE_P (Cases, SilentNetwork,
                              ::testing::Values (SilentNetworkCase { "OppositeChannelsCancel", true, 4.0f, false },
                                                 SilentNetworkCase { "ZeroInputGain", false, 0.0f, false },
                                                 SilentNetworkCase { "FreezeBurstOnZeroInputGain", false, 0.0f, true }),
                              [] (const ::testing::TestParamInfo<SilentNetworkCase>& param) { return param.param.name; });

    // The pre-delay line records while the pre-delay is zero, so raising it reads history:
    // 480 samples at 48 kHz is the frame recorded 480 samples before the current one.
    TEST (PreDelay, RaisingItReadsRecordedHistory)
    {
        FlushDenormalsScope denormals;
        ReverbEngine engine;
        engine.prepare (48000.0);
        applyToEngine (ParameterSnapshot {}, engine);

        // Processing overwrites its buffer, so the untouched copy is kept to look up the expected
        // frame.
        const auto history = noise (2000, 0.5f, 8);
        auto processed = history;
        processInBlocks (engine, processed, 256);

        ParameterSnapshot delayed;
        delayed[Parameter::predelay] = 10.0f;
        applyToEngine (delayed, engine);
        auto quiet = silence (1);
        engine.process (quiet.data(), 1);

        const StereoFrame& expected = history[2000 - 480]; // the silent frame is sample 2000
        // After a one-frame block this holds the mono mix that the low cut just read: frame 2000 -
        // 480 = 1520. The exact match also needs the chorus to have passed that frame unaltered.
        EXPECT_EQ (engine.lowCutPrevIn, (expected.left + expected.right) * 0.5f);
    }
}
