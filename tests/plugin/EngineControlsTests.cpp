#include "EngineControls.h"

#include <gtest/gtest.h>

namespace
{
ReverbEngine preparedEngine (double sampleRate)
{
    ReverbEngine engine;
    engine.prepare (sampleRate);
    return engine;
}
} // namespace

TEST (EngineControls, DefaultsBecomeTheEngineControls)
{
    auto engine = preparedEngine (48000.0);
    applyToEngine ({}, engine);

    EXPECT_EQ (engine.dryGain, 1.0f);
    EXPECT_EQ (engine.wetGain, 0.35f);
    EXPECT_EQ (engine.sizeScale, 0.75f * 0.65f + 0.35f);
    EXPECT_EQ (engine.decay, 0.75f);
    EXPECT_EQ (engine.preDelayMs, 0.0f);
    EXPECT_EQ (engine.preDelaySamples, 0);
    EXPECT_EQ (engine.damping, 1.0f - 0.45f);
    EXPECT_EQ (engine.diffusion, 0.7f);
    EXPECT_EQ (engine.lowCutHz, 80.0f);
    EXPECT_EQ (engine.lowCutCoeff, ReverbEngine::lowCutCoefficient (80.0f, 48000.0));
    EXPECT_EQ (engine.inputGain, 0.2f);
    EXPECT_FALSE (engine.freeze);
    EXPECT_EQ (engine.modAmount, 0.0f);
    EXPECT_EQ (engine.quality, 1);
}

TEST (EngineControls, ValuesAreClampedToWhatTheEngineIsBuiltFor)
{
    struct Case
    {
        const char* what;
        void (*set) (ParameterSnapshot&);
        float (*control) (const ReverbEngine&);
        float expected;
    };

    const Case cases[] = {
        { "size 0", [] (ParameterSnapshot& v) { v.size = 0.0f; }, [] (const ReverbEngine& e) { return e.sizeScale; }, 0.35f },
        { "size 1", [] (ParameterSnapshot& v) { v.size = 1.0f; }, [] (const ReverbEngine& e) { return e.sizeScale; }, 1.0f },
        { "size 7", [] (ParameterSnapshot& v) { v.size = 7.0f; }, [] (const ReverbEngine& e) { return e.sizeScale; }, 1.0f },
        { "tone 1", [] (ParameterSnapshot& v) { v.tone = 1.0f; }, [] (const ReverbEngine& e) { return e.damping; }, 0.0f },
        { "tone 0", [] (ParameterSnapshot& v) { v.tone = 0.0f; }, [] (const ReverbEngine& e) { return e.damping; }, 1.0f },
        { "lowcut 5", [] (ParameterSnapshot& v) { v.lowcut = 5.0f; }, [] (const ReverbEngine& e) { return e.lowCutHz; }, 20.0f },
        { "lowcut 5000", [] (ParameterSnapshot& v) { v.lowcut = 5000.0f; }, [] (const ReverbEngine& e) { return e.lowCutHz; }, 1000.0f },
        { "time 0.999", [] (ParameterSnapshot& v) { v.time = 0.999f; }, [] (const ReverbEngine& e) { return e.decay; }, 0.9f },
        { "time 0.9", [] (ParameterSnapshot& v) { v.time = 0.9f; }, [] (const ReverbEngine& e) { return e.decay; }, 0.9f },
        { "dry 3", [] (ParameterSnapshot& v) { v.dry = 3.0f; }, [] (const ReverbEngine& e) { return e.dryGain; }, 2.0f },
        { "wet -1", [] (ParameterSnapshot& v) { v.wet = -1.0f; }, [] (const ReverbEngine& e) { return e.wetGain; }, 0.0f },
        { "pregain 9", [] (ParameterSnapshot& v) { v.pregain = 9.0f; }, [] (const ReverbEngine& e) { return e.inputGain; }, 4.0f },
        { "diffusion -2", [] (ParameterSnapshot& v) { v.diffusion = -2.0f; }, [] (const ReverbEngine& e) { return e.diffusion; }, 0.0f },
        { "mod 1.5", [] (ParameterSnapshot& v) { v.mod = 1.5f; }, [] (const ReverbEngine& e) { return e.modAmount; }, 1.0f },
        { "predelay 300", [] (ParameterSnapshot& v) { v.predelay = 300.0f; }, [] (const ReverbEngine& e) { return e.preDelayMs; }, 250.0f },
    };

    for (const auto& c : cases)
    {
        auto engine = preparedEngine (48000.0);
        ParameterSnapshot values;
        c.set (values);
        applyToEngine (values, engine);
        EXPECT_EQ (c.control (engine), c.expected) << c.what;
    }

    auto engine = preparedEngine (48000.0);
    ParameterSnapshot values;
    values.lowcut = 5.0f;
    applyToEngine (values, engine);
    EXPECT_EQ (engine.lowCutCoeff, ReverbEngine::lowCutCoefficient (20.0f, 48000.0));
}

TEST (EngineControls, QualityRoundsToTheNearestCharacter)
{
    struct Case { float value; int32_t mode; };
    const Case cases[] = { { 2.5f, 3 }, { 1.49f, 1 }, { -0.6f, 0 }, { 0.5f, 1 }, { 3.7f, 3 }, { 2.0f, 2 } };

    for (const auto& c : cases)
    {
        auto engine = preparedEngine (48000.0);
        ParameterSnapshot values;
        values.quality = c.value;
        applyToEngine (values, engine);
        EXPECT_EQ (engine.quality, c.mode) << c.value;
    }
}

TEST (EngineControls, FreezeStartsABurstOnlyOnItsRisingEdge)
{
    auto engine = preparedEngine (48000.0);
    ParameterSnapshot values;

    const auto applyFreeze = [&] (float freeze)
    {
        values.freeze = freeze;
        applyToEngine (values, engine);
    };

    engine.dampStateA = 1.0f;
    engine.dampStateB = -2.0f;
    applyFreeze (0.5f); // exactly half counts as off
    EXPECT_FALSE (engine.freeze);
    EXPECT_EQ (engine.freezeBurstRemaining, 0);

    applyFreeze (1.0f);
    EXPECT_TRUE (engine.freeze);
    EXPECT_EQ (engine.freezeBurstRemaining, 1680);
    EXPECT_EQ (engine.dampStateA, 0.35f);
    EXPECT_EQ (engine.dampStateB, -0.7f);

    engine.freezeBurstRemaining = 100;
    applyFreeze (1.0f); // held: nothing new starts
    EXPECT_EQ (engine.freezeBurstRemaining, 100);
    EXPECT_EQ (engine.dampStateA, 0.35f);

    applyFreeze (0.0f); // released: the burst under way runs on
    EXPECT_FALSE (engine.freeze);
    EXPECT_EQ (engine.freezeBurstRemaining, 100);

    applyFreeze (1.0f);
    EXPECT_EQ (engine.freezeBurstRemaining, 1680);
    EXPECT_EQ (engine.dampStateA, 0.35f * 0.35f);

    auto at44k = preparedEngine (44100.0);
    values.freeze = 1.0f;
    applyToEngine (values, at44k);
    EXPECT_EQ (at44k.freezeBurstRemaining, 1543);
}
