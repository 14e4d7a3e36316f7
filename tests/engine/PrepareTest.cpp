// Preparation: ring sizes, rate fallback, re-derived pre-delay and low cut, what a prepare
// keeps and what it silences.

#include "EngineTestSupport.h"
#include "ReferenceReverb.h"
#include "ReverbEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    using namespace enginetest;

    // The rings are sized for the rate, down to the floors of two pre-delay frames and eight
    // chorus frames: prepared at each rate and run with the longest pre-delay and the widest
    // sweep, the engine matches the plain model to the bit, ring sizes included.
    TEST (Prepare, RingsFollowTheRate)
    {
        FlushDenormalsScope denormals;
        for (double rate : { 2.0, 32000.0, 44100.0, 48000.0, 192000.0 })
        {
            SCOPED_TRACE (rate);
            ReverbEngine engine;
            ReferenceReverb reference;
            engine.prepare (rate);
            reference.prepare (rate);
            ASSERT_TRUE (sameState (engine, reference));

            ParameterSnapshot longest;
            longest[Parameter::predelay] = 250.0f;
            longest[Parameter::mod] = 1.0f;
            applyToEngine (longest, engine);
            applyToEngine (longest, reference);
            auto a = noise (20000, 0.5f, 12);
            auto b = a;
            processInBlocks (engine, a, 512);
            processInBlocks (reference, b, 512);
            EXPECT_TRUE (sameSignal (a, b));
            EXPECT_TRUE (sameState (engine, reference));
        }
    }

    // A rate the rings cannot be sized for behaves exactly like 32 kHz, down to the output.
    TEST (Prepare, UnusableRatesActAs32kHz)
    {
        FlushDenormalsScope denormals;
        const double unusable[] = { 0.0, 1.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity() };
        for (double rate : unusable)
        {
            SCOPED_TRACE (rate);
            ReverbEngine expected;
            ReverbEngine actual;
            expected.setPreDelay (20.0f);
            actual.setPreDelay (20.0f);
            expected.prepare (32000.0);
            actual.prepare (rate);
            ASSERT_TRUE (sameState (actual, expected));

            auto a = noise (8000, 0.5f, 11);
            auto b = a;
            processInBlocks (actual, a, 256);
            processInBlocks (expected, b, 256);
            EXPECT_TRUE (sameSignal (a, b));
        }
    }

    TEST (Prepare, RederivesPreDelayAndLowCutForTheNewRate)
    {
        ReverbEngine engine;
        engine.setPreDelay (250.0f); // at the construction rate of 32 kHz: 8000 samples
        EXPECT_EQ (engine.preDelaySamples, 8000);
        engine.prepare (48000.0);
        EXPECT_EQ (engine.preDelaySamples, 12000);
        EXPECT_FLOAT_EQ (engine.preDelayMs, 250.0f);
        EXPECT_NEAR (engine.lowCutCoeff, 0.98964f, 5e-6f); // lowCutHz is 80 from construction
    }

    TEST (Prepare, KeepsControlsFreezeAndBurst)
    {
        ReverbEngine engine;
        engine.prepare (48000.0);
        engine.dryGain = 0.5f;
        engine.wetGain = 1.25f;
        engine.decay = 0.3f;
        engine.modAmount = 0.7f;
        engine.quality = 3;
        engine.freeze = true;
        engine.freezeBurstRemaining = 900;
        engine.prepare (44100.0);
        EXPECT_EQ (engine.dryGain, 0.5f);
        EXPECT_EQ (engine.wetGain, 1.25f);
        EXPECT_EQ (engine.decay, 0.3f);
        EXPECT_EQ (engine.modAmount, 0.7f);
        EXPECT_EQ (engine.quality, 3);
        EXPECT_TRUE (engine.freeze);
        EXPECT_EQ (engine.freezeBurstRemaining, 900);
    }

    // A prepare in the middle of a tail leaves the engine exactly as a fresh one with the
    // same controls, and the tail is gone at once.
    TEST (Prepare, CutsARingingTail)
    {
        FlushDenormalsScope denormals;
        ParameterSnapshot controls;
        controls[Parameter::time] = 0.9f;
        controls[Parameter::mod] = 0.6f;
        controls[Parameter::quality] = static_cast<float> (2);
        controls[Parameter::predelay] = 40.0f;

        ReverbEngine engine;
        engine.prepare (48000.0);
        applyToEngine (controls, engine);
        auto loud = noise (48000, 0.8f, 5);
        processInBlocks (engine, loud, 256);

        engine.prepare (48000.0);
        ReverbEngine fresh;
        fresh.prepare (48000.0);
        applyToEngine (controls, fresh);
        EXPECT_TRUE (sameState (engine, fresh));

        auto tail = silence (48000);
        processInBlocks (engine, tail, 256);
        for (const auto& frame : tail)
        {
            ASSERT_EQ (frame.left, 0.0f);
            ASSERT_EQ (frame.right, 0.0f);
        }
    }
}
