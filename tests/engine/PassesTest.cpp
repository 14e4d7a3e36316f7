// Each of process()'s three passes on its own, held bit for bit to the values the plain
// reference model passes between the same stages. A fault in one pass shows here, at the
// pass and the sample where it happens, rather than only as a different output bit.

#include "EngineTestSupport.h"
#include "PassHarness.h"
#include "ReferenceReverb.h"
#include "ReverbEngine.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
    using namespace enginetest;

    // One setup shared by the three pass tests. The fields after the controls have defaults, so
    // most cases give only a name and a snapshot.
    struct PassCase
    {
        std::string name;
        ParameterSnapshot controls;
        float sizeScale = -1.0f; // set directly when not negative, for sizes the parameter cannot reach
        float amplitude = 0.5f;
        bool badInput = false;   // a NaN, an infinity and a run of huge values in the input
    };

    // GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
    // PassCase. Without it a failing case would be printed as raw bytes.
    void PrintTo (const PassCase& c, std::ostream* out)
    {
        *out << c.name;
    }

    // Names must differ from one another, because the suite uses them as test suffixes and
    // GoogleTest rejects duplicates.
    std::vector<PassCase> passCases()
    {
        std::vector<PassCase> cases;
        // Four qualities, each with modulation off and full, give eight cases from quality0_mod0
        // to quality3_mod1.
        for (int quality = 0; quality < 4; ++quality)
            for (float mod : { 0.0f, 1.0f })
                cases.push_back ({ "quality" + std::to_string (quality) + "_mod" + std::to_string (static_cast<int> (mod)),
                                   with (quality, mod, 0.75f) });

        PassCase largest { "largest_size_full_sweep", with (1, 1.0f, 1.0f) }; // both swept reads hit their clamps
        cases.push_back (largest);
        PassCase smallest { "smallest_size_half_sweep", with (2, 0.5f, 0.0f) };
        // 10 ms is 480 samples at 48 kHz, so this case reads the pre-delay line well behind its
        // write position.
        smallest.controls[Parameter::predelay] = 10.0f;
        cases.push_back (smallest);
        // The -1.0f only fills the sizeScale slot, leaving the size to the parameter, so that the
        // amplitude of 4 can follow it.
        PassCase frozen { "freeze_burst_loud", with (3, 0.3f, 0.9f), -1.0f, 4.0f };
        frozen.controls[Parameter::freeze] = 1.0f;
        frozen.controls[Parameter::pregain] = 4.0f;
        frozen.controls[Parameter::diffusion] = 1.0f;
        frozen.controls[Parameter::lowcut] = 1000.0f;
        cases.push_back (frozen);
        // Sizes far below the parameter's range: delays of a few samples, runs of one sample.
        cases.push_back ({ "tiny_size", with (1, 0.0f, 0.0f), 0.03f });
        cases.push_back ({ "tiny_size_swept", with (0, 1.0f, 0.0f), 0.004f });
        // The gain of 4 set below helps the huge samples overflow: 3.0e38 is still finite, but
        // four times that is beyond the float limit of about 3.4e38.
        PassCase bad { "non_finite_input", with (1, 0.0f, 1.0f), -1.0f, 0.5f, true };
        bad.controls[Parameter::pregain] = 4.0f;
        cases.push_back (bad);
        // Copied after the gain is set, so the two cases differ only in name and modulation.
        PassCase badSwept = bad;
        badSwept.name = "non_finite_input_swept";
        badSwept.controls[Parameter::mod] = 1.0f;
        cases.push_back (badSwept);
        return cases;
    }

    // The noise seed is fixed, so repeated calls with one case give identical input. With badInput
    // set, frames must be at least 2050, or the writes below run past the end.
    std::vector<StereoFrame> inputFor (const PassCase& c, std::size_t frames)
    {
        auto input = noise (frames, c.amplitude, 41);
        if (c.badInput)
        {
            // The bad samples are far apart, leaving hundreds of ordinary ones after each in which
            // a lasting difference can show. With the block lengths used here a block ends at
            // sample 2026, so the huge run is also carried across a block boundary.
            input[700] = { std::numeric_limits<float>::quiet_NaN(), 0.1f };
            input[1400] = { std::numeric_limits<float>::infinity(), 0.2f };
            for (std::size_t i = 2000; i < 2050; ++i)
                input[i] = { 3.0e38f, 3.0e38f };
        }
        return input;
    }

    // Serves both the engine and the reference model, which keeps their settings identical. The
    // direct size goes last, so that applying the controls cannot replace it.
    template <typename Engine>
    void setUp (Engine& engine, const PassCase& c)
    {
        engine.prepare (48000.0);
        applyToEngine (c.controls, engine);
        if (c.sizeScale >= 0.0f)
            engine.sizeScale = c.sizeScale;
    }

    // The reference run over the input in blocks, recording the values between its stages.
    std::vector<ReferenceReverb::StageValues> referenceTrace (const PassCase& c, const std::vector<StereoFrame>& input,
                                                              const std::vector<int>& blocks)
    {
        ReferenceReverb reference;
        setUp (reference, c);
        std::vector<ReferenceReverb::StageValues> trace;
        // The model writes through this pointer, so the vector has to outlive every process() call
        // below. It gains one entry per sample, which lets the tests index it by position in the
        // run.
        reference.trace = &trace;
        // process() works in place, and the caller still needs the dry input.
        std::vector<StereoFrame> frames = input;
        std::size_t first = 0;
        for (std::size_t b = 0; first < frames.size(); ++b)
        {
            const int count = std::min (blocks[b % blocks.size()], static_cast<int> (frames.size() - first));
            reference.process (frames.data() + first, count);
            first += static_cast<std::size_t> (count);
        }
        return trace;
    }

    // Block lengths that cross the passes' chunk boundaries in every way.
    const std::vector<int> blockLengths { 256, 1, 127, 128, 129, 7, 333, 64 };

    // Each test gets a fresh input and a fresh trace. The trace supplies both what a pass is fed
    // and what it must return, so a fault in one pass cannot spread to the test of another.
    class Passes : public ::testing::TestWithParam<PassCase>
    {
    protected:
        void SetUp() override
        {
            // The input must exist before the trace is made from it. The trace uses the same block
            // lengths as forEachBlock, so engine and model start their blocks at the same samples.
            input = inputFor (GetParam(), length);
            trace = referenceTrace (GetParam(), input, blockLengths);
        }

        // Calls body (first, count) for each block of the run, in order.
        template <typename Body>
        void forEachBlock (Body&& body) const
        {
            // An ASSERT inside body leaves only that call, so the walk still goes on to the next
            // block.
            std::size_t first = 0;
            for (std::size_t b = 0; first < length; ++b)
            {
                // The lengths repeat every 1045 samples. Eleven rounds cover 11495 of the 12000,
                // and the last block is cut from 128 to the 121 samples left.
                const auto count = std::min (static_cast<std::size_t> (blockLengths[b % blockLengths.size()]), length - first);
                body (first, count);
                first += count;
            }
        }

        // Takes a pointer to a float member of StageValues, so one helper can slice out any of the
        // traced signals for a block.
        template <typename Field>
        std::vector<float> traced (Field field, std::size_t first, std::size_t count) const
        {
            std::vector<float> values;
            for (std::size_t i = first; i < first + count; ++i)
                values.push_back (trace[i].*field);
            return values;
        }

        const std::size_t length = 12000;
        std::vector<StereoFrame> input;
        std::vector<ReferenceReverb::StageValues> trace;
    };

    ::testing::AssertionResult sameValues (const std::vector<float>& a, const std::vector<float>& b, std::size_t offset)
    {
        // Comparing bits lets a NaN match an identical NaN and tells 0 from -0, which == would not
        // do. The loop follows a, so b must be at least as long. The offset turns a block index
        // into a position in the whole run.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (bitsOf (a[i]) != bitsOf (b[i]))
                return ::testing::AssertionFailure() << "first difference at sample " << offset + i << ": " << a[i] << " vs " << b[i];
        return ::testing::AssertionSuccess();
    }

    // Oscillators, chorus, pre-delay, low cut and input gain: the network's input per sample.
    TEST_P (Passes, FrontEndHandsTheNetworkTheReferenceValues)
    {
        FlushDenormalsScope denormals;
        ReverbEngine engine;
        // One engine serves all blocks: the harness loads the front-end state from it and stores
        // it back, so a wrong state left by one block shows up in the next.
        setUp (engine, GetParam());
        forEachBlock ([&] (std::size_t first, std::size_t count) {
            const std::vector<StereoFrame> dry (input.begin() + static_cast<std::ptrdiff_t> (first),
                                                input.begin() + static_cast<std::ptrdiff_t> (first + count));
            const FrontEndOutput out = runEngineFrontEnd (engine, dry);
            ASSERT_TRUE (sameValues (out.networkInput, traced (&ReferenceReverb::StageValues::networkInput, first, count), first));
            if (out.sweeping)
            {
                ASSERT_TRUE (sameValues (out.cosA, traced (&ReferenceReverb::StageValues::cosA, first, count), first));
                ASSERT_TRUE (sameValues (out.cosB, traced (&ReferenceReverb::StageValues::cosB, first, count), first));
            }
            // Checked whether or not the block sweeps. The engine must be left with the cosines of
            // the block's last sample, which is how the oscillators are checked when the
            // per-sample arrays are not.
            ASSERT_EQ (bitsOf (engine.lfoCosA), bitsOf (trace[first + count - 1].cosA)) << "block at " << first;
            ASSERT_EQ (bitsOf (engine.lfoCosB), bitsOf (trace[first + count - 1].cosB)) << "block at " << first;
        });
    }

    // Smear, burst, diffusers and tank: the raw wet pair per sample, and the memory it leaves.
    TEST_P (Passes, NetworkTurnsTheReferenceInputIntoTheReferenceWetValues)
    {
        FlushDenormalsScope denormals;
        ReverbEngine engine;
        setUp (engine, GetParam());
        // This second model runs beside the engine because the trace has only per-sample values,
        // while the checks at the end need the model's final memory and counters.
        ReferenceReverb reference;
        setUp (reference, GetParam());
        forEachBlock ([&] (std::size_t first, std::size_t count) {
            std::vector<float> wetLeft, wetRight;
            // The cosines and input come from the trace, so the engine's own front end never runs
            // in this test.
            runEngineNetwork (engine, traced (&ReferenceReverb::StageValues::cosA, first, count),
                              traced (&ReferenceReverb::StageValues::cosB, first, count),
                              traced (&ReferenceReverb::StageValues::networkInput, first, count), wetLeft, wetRight);
            ASSERT_TRUE (sameValues (wetLeft, traced (&ReferenceReverb::StageValues::wetLeft, first, count), first));
            ASSERT_TRUE (sameValues (wetRight, traced (&ReferenceReverb::StageValues::wetRight, first, count), first));

            std::vector<StereoFrame> frames (input.begin() + static_cast<std::ptrdiff_t> (first),
                                             input.begin() + static_cast<std::ptrdiff_t> (first + count));
            // Run only for the state it leaves; the output in frames is dropped.
            reference.process (frames.data(), static_cast<int> (count));
        });
        // Matching wet values are not enough: a wrong write might not have been read back before
        // the run ended, so the memory itself is compared.
        EXPECT_EQ (engine.delayMemory, reference.delayMemory);
        EXPECT_EQ (engine.writeHead, reference.writeHead);
        EXPECT_EQ (engine.freezeBurstRemaining, reference.freezeBurstRemaining);
        EXPECT_EQ (bitsOf (engine.dampStateA), bitsOf (reference.dampStateA));
        EXPECT_EQ (bitsOf (engine.dampStateB), bitsOf (reference.dampStateB));
    }

    // Character, hold, mix and soft clip: the output frame per sample, and the hold it leaves.
    TEST_P (Passes, OutputTurnsTheReferenceWetValuesIntoTheReferenceOutput)
    {
        FlushDenormalsScope denormals;
        ReverbEngine engine;
        setUp (engine, GetParam());
        forEachBlock ([&] (std::size_t first, std::size_t count) {
            // Starts as the dry input, which the pass needs for its mix, and is overwritten with
            // the output.
            std::vector<StereoFrame> frames (input.begin() + static_cast<std::ptrdiff_t> (first),
                                             input.begin() + static_cast<std::ptrdiff_t> (first + count));
            runEngineOutput (engine, traced (&ReferenceReverb::StageValues::wetLeft, first, count),
                             traced (&ReferenceReverb::StageValues::wetRight, first, count), frames);
            std::vector<StereoFrame> expected;
            for (std::size_t i = first; i < first + count; ++i)
                expected.push_back (trace[i].output);
            ASSERT_TRUE (sameSignal (frames, expected)) << "block at " << first;
        });
    }

    // The generator turns each case's name into the test suffix, so a failure names its setup
    // rather than an index.
    INSTANTIATE_TEST_SUITE_P (Cases, Passes, ::testing::ValuesIn (passCases()),
                              [] (const ::testing::TestParamInfo<PassCase>& param) { return param.param.name; });

    // The hold's count carries across blocks and character changes exactly as in the model.
    TEST (OutputPass, HoldCountCarriesAcrossBlocksAndCharacterChanges)
    {
        FlushDenormalsScope denormals;
        ReverbEngine engine;
        ReferenceReverb reference;
        engine.prepare (48000.0);
        reference.prepare (48000.0);
        // A second of reverb first, so that the wet values move.
        ParameterSnapshot warm = with (0, 0.0f, 0.5f);
        warm[Parameter::pregain] = 2.0f;
        applyToEngine (warm, engine);
        applyToEngine (warm, reference);
        auto warmUp = noise (48000, 0.5f, 7);
        // Each side needs its own copy, because processing the first overwrites it with output.
        auto warmUpToo = warmUp;
        processInBlocks (engine, warmUp, 256);
        processInBlocks (reference, warmUpToo, 256);

        std::vector<ReferenceReverb::StageValues> trace;
        // Attached after the warm-up, so the second of warm-up is not recorded.
        reference.trace = &trace;
        // Short blocks and a new quality each time let a change arrive while a value is still
        // being held. The lengths add up to 165, within the 200 input frames, and both arrays need
        // one entry for each of the loop's eight turns.
        const int qualities[] = { 3, 2, 3, 1, 3, 0, 2, 3 };
        const int lengths[] = { 5, 3, 1, 4, 130, 2, 9, 11 };
        const auto input = noise (200, 0.5f, 8);
        std::size_t first = 0;
        for (int i = 0; i < 8; ++i)
        {
            const auto count = static_cast<std::size_t> (lengths[i]);
            ParameterSnapshot c = with (qualities[i], 0.0f, 0.5f);
            c[Parameter::pregain] = 2.0f;
            applyToEngine (c, engine);
            applyToEngine (c, reference);

            std::vector<StereoFrame> expected (input.begin() + static_cast<std::ptrdiff_t> (first),
                                               input.begin() + static_cast<std::ptrdiff_t> (first + count));
            // Must be copied before the model runs, since that turns expected from dry input into
            // output.
            std::vector<StereoFrame> frames = expected;
            // The model appends to the trace, so without this the wet values of earlier blocks
            // would be fed in again.
            trace.clear();
            reference.process (expected.data(), static_cast<int> (count));
            std::vector<float> wetLeft, wetRight;
            for (const auto& values : trace)
            {
                wetLeft.push_back (values.wetLeft);
                wetRight.push_back (values.wetRight);
            }
            // The engine's network runs too, to keep its state beside the model's for the next block.
            std::vector<StereoFrame> unused = frames;
            const auto frontEnd = runEngineFrontEnd (engine, unused);
            // These are dropped. The output pass gets the model's wet values instead, so a network
            // difference cannot pass for a fault in the hold.
            std::vector<float> engineLeft, engineRight;
            runEngineNetwork (engine, frontEnd.cosA, frontEnd.cosB, frontEnd.networkInput, engineLeft, engineRight);
            runEngineOutput (engine, wetLeft, wetRight, frames);
            ASSERT_TRUE (sameSignal (frames, expected)) << "block " << i;
            // Checked after each block because a wrong count may not change the output until a
            // later block.
            ASSERT_EQ (engine.holdCounter, reference.holdCounter) << "block " << i;
            ASSERT_EQ (bitsOf (engine.heldLeft), bitsOf (reference.heldLeft)) << "block " << i;
            ASSERT_EQ (bitsOf (engine.heldRight), bitsOf (reference.heldRight)) << "block " << i;
            first += count;
        }
    }
}
