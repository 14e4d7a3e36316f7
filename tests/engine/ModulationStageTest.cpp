// The chorus on its own: the very chunk function the front end runs, on an engine's state.

#include "EngineTestSupport.h"
#include "PassHarness.h"
#include "ReferenceReverb.h"
#include "ReverbEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace
{
    using namespace enginetest;

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    TEST (ModulationStage, BypassReturnsTheInputBitForBitAndHoldsThePhase)
    {
        const StereoFrame inputs[] = { { 0.3f, -0.7f }, { 1.0e6f, -3.5f }, { -1.0e30f, 0.0f }, { inf, -inf }, { nan, -0.0f } };
        for (float amount : { 0.0f, 0.0001f })
        {
            ReverbEngine engine;
            engine.prepare (48000.0);
            engine.modulationPhase = 0.25f;
            engine.modAmount = amount;
            const std::vector<StereoFrame> dry (std::begin (inputs), std::end (inputs));
            EXPECT_TRUE (sameSignal (runEngineChorus (engine, dry), dry));
            EXPECT_EQ (engine.modulationPhase, 0.25f);
            EXPECT_EQ (engine.modulationWriteIndex, 5); // the ring records even while bypassed
        }
    }

    TEST (ModulationStage, ActiveOutputNeverExceedsTheSoftClipCeiling)
    {
        const float ceiling = std::tanh (4.6f) / 1.15f;
        for (float amount : { 0.001f, 0.5f, 1.0f })
        {
            ReverbEngine engine;
            engine.prepare (48000.0);
            engine.modAmount = amount;
            float loudest = 0.0f;
            for (const StereoFrame& output : runEngineChorus (engine, noise (20000, 50.0f, 21)))
                loudest = std::max ({ loudest, std::fabs (output.left), std::fabs (output.right) });
            EXPECT_LE (loudest, ceiling) << amount;
            EXPECT_GT (loudest, 0.86f) << amount; // the loud noise does reach the ceiling region
        }
    }

    // The chorus's phase step, a rate worked out in single precision over a rate in double
    // precision, matches the plain model to the bit after a single frame, at every amount
    // and rate: an ulp lost here drifts far too slowly to surface in a block's output.
    TEST (ModulationStage, PhaseStepMatchesTheModelToTheBit)
    {
        for (double rate : { 44100.0, 48000.0, 96000.0 })
            for (int percent = 1; percent <= 100; ++percent)
            {
                const float amount = static_cast<float> (percent) / 100.0f;
                ReverbEngine engine;
                ReferenceReverb reference;
                engine.prepare (rate);
                reference.prepare (rate);
                engine.modAmount = amount;
                reference.modAmount = amount;
                runEngineChorus (engine, silence (1));
                reference.modulate ({});
                EXPECT_EQ (bitsOf (engine.modulationPhase), bitsOf (reference.modulationPhase)) << rate << " Hz, amount " << amount;
            }
    }

    // Full scale on both channels over a silent history: half the dry frame times 0.92.
    TEST (ModulationStage, FirstFrameOverSilentHistoryMixesHalfTheInput)
    {
        ReverbEngine engine;
        engine.prepare (48000.0);
        engine.modAmount = 1.0f;
        const StereoFrame output = runEngineChorus (engine, { { 1.0f, 1.0f } })[0];
        const float expected = std::tanh (1.15f * 0.46f) / 1.15f;
        EXPECT_NEAR (output.left, expected, 1e-6f);
        EXPECT_NEAR (output.right, expected, 1e-6f);
    }

    // A NaN gives silence on its channel at once, and again whenever the sweep reads it back;
    // every other sample stays finite and audible.
    TEST (ModulationStage, NaNIsSilencedWhereverItIsRead)
    {
        ReverbEngine engine;
        engine.prepare (48000.0);
        engine.modAmount = 1.0f;

        std::vector<StereoFrame> input (2000, { 0.5f, 0.5f });
        input[0].left = nan;
        const auto output = runEngineChorus (engine, input);
        EXPECT_EQ (output[0].left, 0.0f);
        EXPECT_GT (output[0].right, 0.0f);

        int silentLeft = 0;
        for (std::size_t n = 1; n < output.size(); ++n)
        {
            ASSERT_TRUE (std::isfinite (output[n].left) && std::isfinite (output[n].right)) << n;
            ASSERT_GT (output[n].right, 0.0f) << n;
            if (output[n].left == 0.0f)
                ++silentLeft;
        }
        EXPECT_GT (silentLeft, 0);
    }

    // The stage on its own matches the plain model bit for bit, across amounts that change
    // between blocks (bypassed ones included), blocks longer than a chunk, and loud input.
    TEST (ModulationStage, MatchesTheReferenceModel)
    {
        FlushDenormalsScope denormals;
        ReverbEngine engine;
        ReferenceReverb reference;
        engine.prepare (44100.0);
        reference.prepare (44100.0);

        std::mt19937 generator (5);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const auto input = noise (30000, 3.0f, 13);
        for (std::size_t first = 0; first < input.size(); first += 500)
        {
            const float amount = unit (generator) < 0.2f ? 0.0f : unit (generator);
            engine.modAmount = amount;
            reference.modAmount = amount;
            const std::vector<StereoFrame> block (input.begin() + static_cast<std::ptrdiff_t> (first),
                                                  input.begin() + static_cast<std::ptrdiff_t> (first + 500));
            std::vector<StereoFrame> expected;
            for (const StereoFrame& frame : block)
                expected.push_back (reference.modulate (frame));
            ASSERT_TRUE (sameSignal (runEngineChorus (engine, block), expected)) << "block at " << first << ", amount " << amount;
        }
        EXPECT_TRUE (sameState (engine, reference));
    }

    // Block processing never passes such an amount, but it must not hang the audio thread.
    TEST (ModulationStage, NonFiniteAmountGivesSilenceAndReturns)
    {
        for (float amount : { nan, inf })
        {
            ReverbEngine engine;
            engine.prepare (48000.0);
            engine.modAmount = amount;
            for (const StereoFrame& output : runEngineChorus (engine, noise (100, 0.5f, 3)))
            {
                EXPECT_EQ (output.left, 0.0f);
                EXPECT_EQ (output.right, 0.0f);
            }
            auto frames = noise (300, 0.5f, 4);
            engine.process (frames.data(), 300);
        }
    }
}
