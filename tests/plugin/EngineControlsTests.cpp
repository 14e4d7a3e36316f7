/*
 * Checks how a snapshot of parameter values turns into the reverb engine's control fields when
 * applyToEngine is called. Each test prepares an engine first, because delay and burst lengths in
 * samples depend on the sample rate, then sets values, applies them and reads the engine's fields
 * directly. Plain mapping, clamping and rounding depend on the snapshot alone. Freeze and
 * non-finite input also depend on what the engine held before, so those tests apply values to an
 * engine that already has a state.
 */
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

// Each parameter's plain value and the engine control it becomes, the others at
// their defaults: the defaults themselves, values inside the ranges, and values
// past what the engine is built for, which are clamped. Known answers, not the
// mapping's own arithmetic; `tolerance` 0 asks for the exact value.
TEST (EngineControls, ParameterValuesBecomeEngineControls)
{
    using Control = float (*) (const ReverbEngine&);
    // These lambdas capture nothing, so they convert to plain function pointers and can stand in
    // the table beside the value they check.
    const Control dryGain = [] (const ReverbEngine& e) { return e.dryGain; };
    const Control wetGain = [] (const ReverbEngine& e) { return e.wetGain; };
    const Control sizeScale = [] (const ReverbEngine& e) { return e.sizeScale; };
    const Control decay = [] (const ReverbEngine& e) { return e.decay; };
    const Control preDelayMs = [] (const ReverbEngine& e) { return e.preDelayMs; };
    // Converted to float to share the table's type; the largest count here, 12000, is exact in a
    // float.
    const Control preDelaySamples = [] (const ReverbEngine& e) { return float (e.preDelaySamples); };
    const Control damping = [] (const ReverbEngine& e) { return e.damping; };
    const Control diffusion = [] (const ReverbEngine& e) { return e.diffusion; };
    const Control lowCutHz = [] (const ReverbEngine& e) { return e.lowCutHz; };
    const Control lowCutCoeff = [] (const ReverbEngine& e) { return e.lowCutCoeff; };
    const Control inputGain = [] (const ReverbEngine& e) { return e.inputGain; };
    const Control modAmount = [] (const ReverbEngine& e) { return e.modAmount; };

    struct Case
    {
        Parameter parameter;
        float value;
        Control control;
        float expected;
        float tolerance;
    };
    // The answers can be checked by hand. Size runs from 0.35 to 1, so 0.75 gives 0.35 + 0.65 *
    // 0.75 = 0.8375. Damping is one minus tone. At 48 samples a millisecond, 40 ms are 1920
    // samples and the 250 ms limit is 12000. The low cut coefficients agree with 1 / (1 + 2 pi f /
    // rate): 80 Hz at 48000 Hz gives 1 / 1.01047 = 0.98964. A time of 0.999 comes out as 0.9, the
    // most the engine takes.
    const Case cases[] = {
        // The defaults.
        { Parameter::dry, 1.0f, dryGain, 1.0f, 0 },
        { Parameter::wet, 0.35f, wetGain, 0.35f, 0 },
        { Parameter::size, 0.75f, sizeScale, 0.8375f, 1e-7f },
        { Parameter::time, 0.75f, decay, 0.75f, 0 },
        { Parameter::predelay, 0.0f, preDelaySamples, 0.0f, 0 },
        { Parameter::tone, 0.45f, damping, 0.55f, 1e-7f },
        { Parameter::diffusion, 0.7f, diffusion, 0.7f, 0 },
        { Parameter::lowcut, 80.0f, lowCutHz, 80.0f, 0 },
        { Parameter::lowcut, 80.0f, lowCutCoeff, 0.98964f, 5e-6f },
        { Parameter::pregain, 0.2f, inputGain, 0.2f, 0 },
        { Parameter::mod, 0.0f, modAmount, 0.0f, 0 },
        // Inside the ranges.
        { Parameter::size, 0.0f, sizeScale, 0.35f, 0 },
        { Parameter::size, 1.0f, sizeScale, 1.0f, 0 },
        { Parameter::tone, 0.0f, damping, 1.0f, 0 },
        { Parameter::tone, 1.0f, damping, 0.0f, 0 },
        { Parameter::time, 0.9f, decay, 0.9f, 0 },
        { Parameter::predelay, 40.0f, preDelaySamples, 1920.0f, 0 },
        { Parameter::lowcut, 1000.0f, lowCutCoeff, 0.88425f, 5e-6f },
        // Past what the engine is built for.
        { Parameter::size, 7.0f, sizeScale, 1.0f, 0 },
        { Parameter::time, 0.999f, decay, 0.9f, 0 },
        { Parameter::lowcut, 5.0f, lowCutHz, 20.0f, 0 },
        { Parameter::lowcut, 5.0f, lowCutCoeff, 0.99739f, 5e-6f },
        { Parameter::lowcut, 5000.0f, lowCutHz, 1000.0f, 0 },
        { Parameter::dry, 3.0f, dryGain, 2.0f, 0 },
        { Parameter::wet, -1.0f, wetGain, 0.0f, 0 },
        { Parameter::pregain, 9.0f, inputGain, 4.0f, 0 },
        { Parameter::diffusion, -2.0f, diffusion, 0.0f, 0 },
        { Parameter::mod, 1.5f, modAmount, 1.0f, 0 },
        { Parameter::predelay, 300.0f, preDelayMs, 250.0f, 0 },
        { Parameter::predelay, 300.0f, preDelaySamples, 12000.0f, 0 },
    };

    for (const auto& c : cases)
    {
        // A new engine for each case, so no control is left over from the one before.
        auto engine = preparedEngine (48000.0);
        ParameterSnapshot values;
        values[c.parameter] = c.value;
        applyToEngine (values, engine);

        const auto what = std::string (velunor::idOf (c.parameter)) + " = " + std::to_string (c.value);
        // The tolerance of 1e-7 lets a result between 0.5 and 1 be off by one float step, about
        // 6e-8. The coefficients get 5e-6 because their answers are given to five decimals.
        if (c.tolerance == 0)
            EXPECT_EQ (c.control (engine), c.expected) << what;
        else
            EXPECT_NEAR (c.control (engine), c.expected, c.tolerance) << what;
    }
}

TEST (EngineControls, QualityRoundsToTheNearestCharacter)
{
    struct Case { float value; int32_t mode; };
    // Halves go up: 2.5 becomes 3 and 0.5 becomes 1, where rounding to even would give 2 and 0.
    // The result stays within 0 to 3, so -0.6 rounds to -1 and ends as 0, and 3.7 rounds to 4 and
    // ends as 3.
    const Case cases[] = { { 1.0f, 1 }, { 2.5f, 3 }, { 1.49f, 1 }, { -0.6f, 0 }, { 0.5f, 1 }, { 3.7f, 3 }, { 2.0f, 2 } };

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

    // Keeps using the same engine, because an edge exists only in relation to the freeze state the
    // previous call left there.
    const auto applyFreeze = [&] (float freeze)
    {
        values[Parameter::freeze] = freeze;
        applyToEngine (values, engine);
    };

    // Two different non-zero values, so that the scaling by 0.35 at the start of a burst shows in
    // both: 1 becomes 0.35 and -2 becomes -0.7.
    engine.dampStateA = 1.0f;
    engine.dampStateB = -2.0f;
    applyFreeze (0.5f); // exactly half counts as off
    EXPECT_FALSE (engine.freeze);
    EXPECT_EQ (engine.freezeBurstRemaining, 0);

    applyFreeze (1.0f);
    EXPECT_TRUE (engine.freeze);
    // 35 ms at 48000 Hz.
    EXPECT_EQ (engine.freezeBurstRemaining, 1680);
    EXPECT_EQ (engine.dampStateA, 0.35f);
    EXPECT_EQ (engine.dampStateB, -0.7f);

    // Stands for a burst partly played. As it differs from 0 and from 1680, both a restart and a
    // cancellation would show.
    engine.freezeBurstRemaining = 100;
    applyFreeze (1.0f); // held: nothing new starts
    EXPECT_EQ (engine.freezeBurstRemaining, 100);
    EXPECT_EQ (engine.dampStateA, 0.35f);

    applyFreeze (0.0f); // released: the burst under way runs on
    EXPECT_FALSE (engine.freeze);
    EXPECT_EQ (engine.freezeBurstRemaining, 100);

    // A new edge after the release starts the full length again although 100 samples were left,
    // and scales the damping state a second time, to 0.1225.
    applyFreeze (1.0f);
    EXPECT_EQ (engine.freezeBurstRemaining, 1680);
    EXPECT_EQ (engine.dampStateA, 0.35f * 0.35f);

    // This engine has not been frozen yet, so its first call is an edge. 35 ms at 44100 Hz are
    // 1543.5 samples, and the half is dropped.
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

    // The infinities need their own cases: clamping alone would turn a dry value of plus infinity
    // into the limit 2, while the test wants the earlier 0.4 kept.
    const float nonFinite[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() };

    for (const auto& info : velunor::parameterTable)
        for (const float bad : nonFinite)
        {
            auto expected = preparedEngine (48000.0);
            applyToEngine (settled, expected);
            // Applying the settled values has just started a burst. Clearing it means that a
            // second start, caused by a bad value, would show as a count other than 0.
            expected.freezeBurstRemaining = 0;

            // The copy already holds the settled controls and is already frozen, so a bad freeze
            // value may neither release it nor make a new edge.
            auto engine = expected;
            auto values = settled;
            // Just one value is bad and the rest repeat what the engine holds, so a field that
            // differs afterwards points to that parameter.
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
