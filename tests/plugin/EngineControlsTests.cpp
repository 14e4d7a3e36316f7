#include "EngineControls.h"
#include "ReverbEngine.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
using velunor::Parameter;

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
        { "size 0", [] (ParameterSnapshot& v) { v[Parameter::size] = 0.0f; }, [] (const ReverbEngine& e) { return e.sizeScale; }, 0.35f },
        { "size 1", [] (ParameterSnapshot& v) { v[Parameter::size] = 1.0f; }, [] (const ReverbEngine& e) { return e.sizeScale; }, 1.0f },
        { "size 7", [] (ParameterSnapshot& v) { v[Parameter::size] = 7.0f; }, [] (const ReverbEngine& e) { return e.sizeScale; }, 1.0f },
        { "tone 1", [] (ParameterSnapshot& v) { v[Parameter::tone] = 1.0f; }, [] (const ReverbEngine& e) { return e.damping; }, 0.0f },
        { "tone 0", [] (ParameterSnapshot& v) { v[Parameter::tone] = 0.0f; }, [] (const ReverbEngine& e) { return e.damping; }, 1.0f },
        { "lowcut 5", [] (ParameterSnapshot& v) { v[Parameter::lowcut] = 5.0f; }, [] (const ReverbEngine& e) { return e.lowCutHz; }, 20.0f },
        { "lowcut 5000", [] (ParameterSnapshot& v) { v[Parameter::lowcut] = 5000.0f; }, [] (const ReverbEngine& e) { return e.lowCutHz; }, 1000.0f },
        { "time 0.999", [] (ParameterSnapshot& v) { v[Parameter::time] = 0.999f; }, [] (const ReverbEngine& e) { return e.decay; }, 0.9f },
        { "time 0.9", [] (ParameterSnapshot& v) { v[Parameter::time] = 0.9f; }, [] (const ReverbEngine& e) { return e.decay; }, 0.9f },
        { "dry 3", [] (ParameterSnapshot& v) { v[Parameter::dry] = 3.0f; }, [] (const ReverbEngine& e) { return e.dryGain; }, 2.0f },
        { "wet -1", [] (ParameterSnapshot& v) { v[Parameter::wet] = -1.0f; }, [] (const ReverbEngine& e) { return e.wetGain; }, 0.0f },
        { "pregain 9", [] (ParameterSnapshot& v) { v[Parameter::pregain] = 9.0f; }, [] (const ReverbEngine& e) { return e.inputGain; }, 4.0f },
        { "diffusion -2", [] (ParameterSnapshot& v) { v[Parameter::diffusion] = -2.0f; }, [] (const ReverbEngine& e) { return e.diffusion; }, 0.0f },
        { "mod 1.5", [] (ParameterSnapshot& v) { v[Parameter::mod] = 1.5f; }, [] (const ReverbEngine& e) { return e.modAmount; }, 1.0f },
        { "predelay 300", [] (ParameterSnapshot& v) { v[Parameter::predelay] = 300.0f; }, [] (const ReverbEngine& e) { return e.preDelayMs; }, 250.0f },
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
    values[Parameter::lowcut] = 5.0f;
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
        values[Parameter::quality] = c.value;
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
        values[Parameter::freeze] = freeze;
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
    values[Parameter::freeze] = 1.0f;
    applyToEngine (values, at44k);
    EXPECT_EQ (at44k.freezeBurstRemaining, 1543);
}

TEST (EngineControls, NonFiniteValuesNeverReachTheEngine)
{
    // Every parameter set well away from its default, so a control that was
    // overwritten by a non-finite value (or reset to a default) shows.
    ParameterSnapshot settled;
    settled[Parameter::dry] = 0.4f;
    settled[Parameter::wet] = 1.3f;
    settled[Parameter::size] = 0.2f;
    settled[Parameter::time] = 0.5f;
    settled[Parameter::predelay] = 40.0f;
    settled[Parameter::tone] = 0.9f;
    settled[Parameter::diffusion] = 0.3f;
    settled[Parameter::lowcut] = 400.0f;
    settled[Parameter::pregain] = 2.5f;
    settled[Parameter::freeze] = 1.0f;
    settled[Parameter::mod] = 0.6f;
    settled[Parameter::quality] = 3.0f;

    const float nonFinite[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() };

    for (const auto& info : velunor::parameterTable)
        for (const float bad : nonFinite)
        {
            auto expected = preparedEngine (48000.0);
            applyToEngine (settled, expected);
            expected.freezeBurstRemaining = 0;

            auto engine = expected;
            auto values = settled;
            values[info.parameter] = bad;
            applyToEngine (values, engine);

            const auto what = std::string (info.id) + " = " + std::to_string (bad);
            EXPECT_EQ (engine.dryGain, expected.dryGain) << what;
            EXPECT_EQ (engine.wetGain, expected.wetGain) << what;
            EXPECT_EQ (engine.sizeScale, expected.sizeScale) << what;
            EXPECT_EQ (engine.decay, expected.decay) << what;
            EXPECT_EQ (engine.preDelayMs, expected.preDelayMs) << what;
            EXPECT_EQ (engine.preDelaySamples, expected.preDelaySamples) << what;
            EXPECT_EQ (engine.damping, expected.damping) << what;
            EXPECT_EQ (engine.diffusion, expected.diffusion) << what;
            EXPECT_EQ (engine.lowCutHz, expected.lowCutHz) << what;
            EXPECT_EQ (engine.lowCutCoeff, expected.lowCutCoeff) << what;
            EXPECT_EQ (engine.inputGain, expected.inputGain) << what;
            EXPECT_EQ (engine.freeze, expected.freeze) << what;
            EXPECT_EQ (engine.freezeBurstRemaining, 0) << what;
            EXPECT_EQ (engine.modAmount, expected.modAmount) << what;
            EXPECT_EQ (engine.quality, expected.quality) << what;
        }
}
