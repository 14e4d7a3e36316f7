// Paths through the network: impulse arrival times per size, and freeze sustaining a tail.

#include "EngineTestSupport.h"
#include "ReferenceReverb.h"
#include "SignalEnergy.h"
#include "ReverbEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    using namespace enginetest;
    using velunor::testing::energy;

    struct ImpulseCase
    {
        float sizeScale;
        float preDelayMs;
        int leftArrival;
        int rightArrival;
    };

    class ImpulseArrival : public ::testing::TestWithParam<ImpulseCase>
    {
    };

    // A single network input of 1.0 with every allpass, the damping and the feedback off
    // turns the network into pure delays: each wet value is 2.0 at exactly one sample.
    TEST_P (ImpulseArrival, WetValuesArriveAtTheSummedDelays)
    {
        FlushDenormalsScope denormals;
        const ImpulseCase& c = GetParam();
        ReverbEngine engine;
        engine.prepare (48000.0);
        engine.setPreDelay (c.preDelayMs);
        engine.sizeScale = c.sizeScale;
        engine.modAmount = 0.0f;
        engine.diffusion = 0.0f;
        engine.damping = 0.0f;
        engine.decay = 0.0f;
        engine.quality = 0;
        engine.dryGain = 0.0f;
        engine.wetGain = 0.5f;     // wet 2.0 mixes to 1.0 before the soft clip
        engine.inputGain = 1.0f;
        engine.lowCutCoeff = 1.0f; // the high-pass passes a lone impulse unchanged

        std::vector<StereoFrame> signal (8000);
        signal[0] = { 1.0f, 1.0f };
        processInBlocks (engine, signal, 256);

        const float arrived = std::tanh (1.15f * 1.0f) / 1.15f;
        for (int n = 0; n < static_cast<int> (signal.size()); ++n)
        {
            const auto index = static_cast<std::size_t> (n);
            ASSERT_EQ (signal[index].left, n == c.leftArrival ? arrived : 0.0f) << "sample " << n;
            ASSERT_EQ (signal[index].right, n == c.rightArrival ? arrived : 0.0f) << "sample " << n;
        }
    }

    INSTANTIATE_TEST_SUITE_P (
        Sizes, ImpulseArrival,
        ::testing::Values (
            // Largest size: diffuser1 passes through the smear (112 - 100 + 10 = 22 samples).
            ImpulseCase { 1.0f, 0.0f, 22 + 161 + 240 + 398 + 1652 + 2037, 22 + 161 + 240 + 398 + 1912 + 1662 },
            // Smallest size: the smear is never read.
            ImpulseCase { 0.35f, 0.0f, 39 + 56 + 84 + 139 + 578 + 712, 39 + 56 + 84 + 139 + 669 + 581 },
            // 10 ms of pre-delay at 48 kHz comes first.
            ImpulseCase { 0.35f, 10.0f, 480 + 1608, 480 + 1568 }));

    // Each oscillator's increment is rounded to single precision once, from a double
    // expression; after a single sample the oscillators match the plain model to the bit.
    // A single-precision product first would move some increments by an ulp, a drift that
    // takes far too long to surface in the output to be caught there.
    TEST (NetworkOscillators, FirstStepMatchesTheModelToTheBit)
    {
        for (double rate : { 44100.0, 48000.0, 96000.0 })
            for (int percent = 0; percent <= 100; ++percent)
            {
                const float amount = static_cast<float> (percent) / 100.0f;
                ReverbEngine engine;
                ReferenceReverb reference;
                engine.prepare (rate);
                reference.prepare (rate);
                engine.modAmount = amount;
                reference.modAmount = amount;
                StereoFrame frame {}, referenceFrame {};
                engine.process (&frame, 1);
                reference.process (&referenceFrame, 1);
                EXPECT_EQ (bitsOf (engine.lfoPhaseA), bitsOf (reference.lfoPhaseA)) << rate << " Hz, amount " << amount;
                EXPECT_EQ (bitsOf (engine.lfoPhaseB), bitsOf (reference.lfoPhaseB)) << rate << " Hz, amount " << amount;
                EXPECT_EQ (bitsOf (engine.lfoCosA), bitsOf (reference.lfoCosA)) << rate << " Hz, amount " << amount;
                EXPECT_EQ (bitsOf (engine.lfoCosB), bitsOf (reference.lfoCosB)) << rate << " Hz, amount " << amount;
            }
    }

    // With the decay at zero the tail dies out completely; frozen, the same tail sustains.
    TEST (Freeze, SustainsTheTailEvenWithZeroDecay)
    {
        FlushDenormalsScope denormals;
        double lateEnergy[2] = {};
        for (int frozen = 0; frozen < 2; ++frozen)
        {
            ReverbEngine engine;
            engine.prepare (48000.0);
            ParameterSnapshot controls;
            controls[Parameter::dry] = 0.0f;
            controls[Parameter::wet] = 1.0f;
            controls[Parameter::time] = 0.0f;
            applyToEngine (controls, engine);
            auto excitation = noise (4800, 0.8f, 31);
            processInBlocks (engine, excitation, 256);

            controls[Parameter::freeze] = frozen == 1 ? 1.0f : 0.0f;
            applyToEngine (controls, engine);
            auto tail = silence (3 * 48000);
            processInBlocks (engine, tail, 256);
            lateEnergy[frozen] = energy (tail, 2 * 48000);
        }
        EXPECT_EQ (lateEnergy[0], 0.0);
        EXPECT_GT (lateEnergy[1], 1.0);
    }
}
