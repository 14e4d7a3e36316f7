// The optimised engine against the plain sample-by-sample model, bit for bit, over a
// table of control settings, block sizes and lifecycle events.

#include "EngineTestSupport.h"
#include "ReferenceReverb.h"
#include "ReverbEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
    using namespace enginetest;

    // Feeds identical controls and noise to the engine and the reference model and requires equal
    // output, and equal state once the input has run out. The parameterised test walks a table of
    // scenarios, each a list of segments played on one instance without a reset unless a segment
    // asks for a prepare. Its input is generated once per scenario and copied for each run. Two
    // further tests drive both models side by side, one with random controls and block sizes, the
    // other with NaN, infinity and huge samples.
    struct Segment
    {
        ParameterSnapshot controls;
        int frames = 0;
        int blockSize = 256;
        float amplitude = 0.5f;     // 0 gives silence
        bool prepareFirst = false;  // prepare(prepareRate) before this segment
        // Read only when prepareFirst is set; otherwise the segment goes on at the rate already in
        // force.
        double prepareRate = 48000.0;
    };

    // One row of the table. The segments share a single engine, so each inherits the tail, delay
    // contents and freeze state of the one before.
    struct Scenario
    {
        std::string name;
        // When false, the first segment runs on the state the constructor leaves, and rate goes
        // unread.
        bool prepareAtStart = true;
        double rate = 48000.0;
        std::vector<Segment> segments;
    };

    // GoogleTest finds this overload by argument-dependent lookup and prints the name for a
    // parameter instead of its raw bytes.
    void PrintTo (const Scenario& scenario, std::ostream* out)
    {
        *out << scenario.name;
    }

    // Names end up as test names, so a new row needs a unique one made of letters, digits and
    // underscores only.
    std::vector<Scenario> finiteScenarios()
    {
        std::vector<Scenario> table;

        // Every character with the chorus off, halfway and full, at the three sizes that
        // matter (smallest, middle, and the largest, where the smear is audible).
        const float sizes[] = { 0.0f, 0.5f, 1.0f };
        const float mods[] = { 0.0f, 0.5f, 1.0f };
        for (int quality = 0; quality < 4; ++quality)
            for (float mod : mods)
                for (float size : sizes)
                {
                    Scenario s;
                    // Scaling by ten keeps the decimal point out of the name: mod 0.5 and size 1.0
                    // at quality 2 give quality2_mod5_size10.
                    s.name = "quality" + std::to_string (quality) + "_mod" + std::to_string (static_cast<int> (mod * 10))
                           + "_size" + std::to_string (static_cast<int> (size * 10));
                    ParameterSnapshot c = with (quality, mod, size);
                    // Diffusion and tone rise with quality, from 0.4 and 0.2 at quality 0 to about
                    // 0.85 and 0.8 at quality 3.
                    c[Parameter::diffusion] = 0.4f + 0.15f * static_cast<float> (quality);
                    c[Parameter::tone] = 0.2f + 0.2f * static_cast<float> (quality);
                    s.segments.push_back ({ c, 24000, 256, 0.6f });
                    s.segments.push_back ({ c, 12000, 256, 0.0f }); // the tail on its own
                    table.push_back (s);
                }

        {
            Scenario s;
            s.name = "freeze_with_burst_and_release";
            ParameterSnapshot c = with (2, 0.3f, 0.8f);
            s.segments.push_back ({ c, 9600, 128, 0.5f });
            ParameterSnapshot frozen = c;
            frozen[Parameter::freeze] = 1.0f;
            // Time falls to zero together with the freeze, so the tail has to be held by the
            // freeze and not by the decay setting.
            frozen[Parameter::time] = 0.0f;
            s.segments.push_back ({ frozen, 4800, 128, 0.5f });  // burst, then frozen input
            s.segments.push_back ({ frozen, 24000, 128, 0.0f }); // the frozen tail sustains
            s.segments.push_back ({ c, 4800, 128, 0.0f });      // released
            // The released segment before this one is what makes the freeze rise again; following
            // another frozen segment it would not be an edge.
            s.segments.push_back ({ frozen, 9600, 100, 0.3f }); // a second rising edge
            table.push_back (s);
        }
        {
            Scenario s;
            s.name = "pre_delays_at_44k1";
            s.rate = 44100.0;
            // At 44.1 kHz, 250 ms is 11025 samples and 10 ms is 441, while 0.0105 ms is about 0.46
            // of a sample and tests the conversion near zero. 300 and -5 lie outside the 0 to 250
            // ms range. The delay changes while the rings still hold earlier input.
            const float delays[] = { 250.0f, 10.0f, 0.0105f, 0.0f, 137.3f, 300.0f, -5.0f };
            for (float ms : delays)
            {
                ParameterSnapshot c = with (1, 0.0f, 0.6f);
                c[Parameter::predelay] = ms;
                s.segments.push_back ({ c, 6000, 512, 0.5f });
            }
            ParameterSnapshot modulated = with (3, 0.7f, 0.3f);
            modulated[Parameter::predelay] = 42.0f;
            s.segments.push_back ({ modulated, 8000, 512, 0.5f });
            table.push_back (s);
        }
        {
            Scenario s;
            s.name = "odd_block_sizes";
            const int blocks[] = { 1, 7, 333, 4097, 2, 64 };
            // Counts through the six blocks as qualities 0, 1, 2, 3, 0, 1. The segment length of
            // 5000 is not a multiple of 7, 333, 4097 or 64.
            int quality = 0;
            for (int block : blocks)
                s.segments.push_back ({ with (quality++ % 4, 0.25f, 0.9f), 5000, block, 0.5f });
            table.push_back (s);
        }
        {
            Scenario s;
            s.name = "loud_input_saturates_every_stage";
            for (int quality = 0; quality < 4; ++quality)
            {
                // Even qualities run without chorus and odd ones with it full. Each starts from
                // the saturated state the previous quality left behind.
                ParameterSnapshot c = with (quality, quality % 2 == 0 ? 0.0f : 1.0f, 1.0f);
                c[Parameter::pregain] = 4.0f;
                c[Parameter::diffusion] = 1.0f;
                c[Parameter::tone] = 1.0f;
                c[Parameter::time] = 0.9f;
                c[Parameter::wet] = 1.5f;
                c[Parameter::dry] = 1.5f;
                s.segments.push_back ({ c, 8000, 256, 6.0f });
            }
            table.push_back (s);
        }
        {
            Scenario s;
            s.name = "prepare_mid_tail_and_rate_changes";
            ParameterSnapshot c = with (3, 0.6f, 0.7f);
            c[Parameter::predelay] = 30.0f;
            s.segments.push_back ({ c, 12000, 256, 0.5f });
            // The input is silent after the prepare, so a remainder of the old tail would stand
            // out.
            s.segments.push_back ({ c, 6000, 256, 0.0f, true, 44100.0 });
            s.segments.push_back ({ c, 6000, 256, 0.5f, true, 96000.0 });
            ParameterSnapshot frozen = c;
            frozen[Parameter::freeze] = 1.0f;
            // Short enough that the freeze burst is still running when the next segment prepares.
            s.segments.push_back ({ frozen, 500, 256, 0.5f });
            // A rate of 0.0 acts as 32 kHz. Prepare keeps the freeze flag and the remaining burst,
            // so setting the frozen controls again starts no new burst.
            s.segments.push_back ({ frozen, 6000, 256, 0.5f, true, 0.0 }); // burst under way continues
            s.segments.push_back ({ with (2, 0.0f, 0.2f), 4000, 256, 0.5f, true, 32000.0 });
            table.push_back (s);
        }
        {
            Scenario s;
            s.name = "processing_before_the_first_prepare";
            s.prepareAtStart = false;
            ParameterSnapshot c = with (1, 0.5f, 0.5f);
            // 100 ms is 3200 samples at the construction rate of 32 kHz; the prepare in the second
            // segment derives it again as 4800.
            c[Parameter::predelay] = 100.0f;
            s.segments.push_back ({ c, 3000, 256, 0.5f });
            s.segments.push_back ({ c, 3000, 256, 0.5f, true, 48000.0 });
            table.push_back (s);
        }
        return table;
    }

    // Plays a whole scenario and returns the outputs of its segments joined together. Needs a
    // newly constructed engine and one input per segment, in the same order.
    template <typename Engine>
    std::vector<StereoFrame> run (Engine& engine, const Scenario& scenario, std::vector<std::vector<StereoFrame>>& inputs)
    {
        if (scenario.prepareAtStart)
            engine.prepare (scenario.rate);
        std::vector<StereoFrame> output;
        for (std::size_t i = 0; i < scenario.segments.size(); ++i)
        {
            const Segment& segment = scenario.segments[i];
            if (segment.prepareFirst)
                engine.prepare (segment.prepareRate);
            applyToEngine (segment.controls, engine);
            // Processing works in place, so a copy keeps the input intact for the other model's
            // run.
            std::vector<StereoFrame> block = inputs[i];
            processInBlocks (engine, block, segment.blockSize);
            output.insert (output.end(), block.begin(), block.end());
        }
        return output;
    }

    // Only segments with noise use up a seed: amplitudes 0.5, 0.5, 0, 0, 0.3 get seeds 1, 2, none,
    // none, 3. Noise therefore differs between segments but repeats from run to run.
    std::vector<std::vector<StereoFrame>> inputsFor (const Scenario& scenario)
    {
        std::vector<std::vector<StereoFrame>> inputs;
        uint32_t seed = 1;
        for (const Segment& segment : scenario.segments)
            inputs.push_back (segment.amplitude > 0.0f ? noise (static_cast<std::size_t> (segment.frames), segment.amplitude, seed++)
                                                       : silence (static_cast<std::size_t> (segment.frames)));
        return inputs;
    }

    class MatchesReferenceOnFiniteInput : public ::testing::TestWithParam<Scenario>
    {
    };

    // The reference here runs without the non-finite guard: on finite input the guarded
    // engine must give exactly the bits of the unguarded design.
    TEST_P (MatchesReferenceOnFiniteInput, OutputAndStateAreBitIdentical)
    {
        // Covers both runs, since a difference in denormal handling could by itself break bit
        // equality.
        FlushDenormalsScope denormals;
        const Scenario& scenario = GetParam();
        auto inputs = inputsFor (scenario);

        ReverbEngine engine;
        ReferenceReverb reference;
        reference.guardNonFinite = false;

        const auto engineOut = run (engine, scenario, inputs);
        const auto referenceOut = run (reference, scenario, inputs);

        EXPECT_TRUE (sameSignal (engineOut, referenceOut));
        // Internal state can drift before the output shows it, so the end state is compared too.
        EXPECT_TRUE (sameState (engine, reference));
    }

    INSTANTIATE_TEST_SUITE_P (Table, MatchesReferenceOnFiniteInput, ::testing::ValuesIn (finiteScenarios()),
                              [] (const ::testing::TestParamInfo<Scenario>& param) { return param.param.name; });

    // Controls that change at every block, with block sizes that change too.
    TEST (MatchesReference, ControlsChangingEveryBlock)
    {
        FlushDenormalsScope denormals;
        ReverbEngine engine;
        ReferenceReverb reference;
        reference.guardNonFinite = false;
        engine.prepare (48000.0);
        reference.prepare (48000.0);

        // The fixed seed repeats the sequence on a given standard library. Adding or reordering a
        // draw below changes every value after it.
        std::mt19937 generator (7);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        std::uniform_int_distribution<int> blockSizes (1, 700);
        std::uniform_int_distribution<int> qualities (0, 3);
        const auto input = noise (96000, 0.7f, 99);

        std::size_t position = 0;
        while (position < input.size())
        {
            ParameterSnapshot c;
            c[Parameter::dry] = unit (generator) * 1.5f;
            c[Parameter::wet] = unit (generator) * 1.5f;
            c[Parameter::size] = unit (generator);
            c[Parameter::time] = unit (generator);
            c[Parameter::predelay] = unit (generator) * 250.0f;
            c[Parameter::tone] = unit (generator);
            c[Parameter::diffusion] = unit (generator);
            c[Parameter::lowcut] = 20.0f + unit (generator) * 980.0f;
            c[Parameter::pregain] = unit (generator) * 4.0f;
            c[Parameter::freeze] = unit (generator) < 0.2f ? 1.0f : 0.0f;
            // An exact zero, which a plain uniform draw would hardly ever give, turns the chorus
            // off in about three blocks of ten. The second draw is made only in the other case.
            c[Parameter::mod] = unit (generator) < 0.3f ? 0.0f : unit (generator);
            c[Parameter::quality] = static_cast<float> (qualities (generator));
            applyToEngine (c, engine);
            applyToEngine (c, reference);

            // The last block is cut to what is left of the input. Draws start at 1, so the
            // position advances on every pass.
            const auto count = std::min (static_cast<std::size_t> (blockSizes (generator)), input.size() - position);
            std::vector<StereoFrame> a (input.begin() + static_cast<std::ptrdiff_t> (position),
                                        input.begin() + static_cast<std::ptrdiff_t> (position + count));
            std::vector<StereoFrame> b = a;
            engine.process (a.data(), static_cast<int> (count));
            reference.process (b.data(), static_cast<int> (count));
            // Stops at the first differing block, as later ones would only inherit the difference.
            ASSERT_TRUE (sameSignal (a, b)) << "block starting at " << position;
            position += count;
        }
        EXPECT_TRUE (sameState (engine, reference));
    }

    // With the guard in both, non-finite and overflowing input still matches bit for bit.
    TEST (MatchesReference, NonFiniteAndOverflowingInput)
    {
        FlushDenormalsScope denormals;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        const float huge = std::numeric_limits<float>::max();

        for (int quality = 0; quality < 4; ++quality)
            for (float mod : { 0.0f, 1.0f })
            {
                SCOPED_TRACE ("quality " + std::to_string (quality) + " mod " + std::to_string (mod));
                ReverbEngine engine;
                ReferenceReverb reference;
                engine.prepare (48000.0);
                reference.prepare (48000.0);
                ParameterSnapshot c = with (quality, mod, 1.0f);
                c[Parameter::pregain] = 4.0f;
                c[Parameter::diffusion] = 1.0f;
                c[Parameter::tone] = 1.0f;
                applyToEngine (c, engine);
                applyToEngine (c, reference);

                // The bad samples sit 1000 frames apart with ordinary noise between them, and
                // about 24900 frames follow the last, so the behaviour afterwards is compared as
                // well.
                auto input = noise (30000, 0.5f, 3);
                input[1000] = { nan, 0.2f };
                input[2000] = { inf, inf };
                input[3000] = { -inf, 0.1f };
                // Finite as it stands, but a gain of 4 takes it past the float range.
                input[4000] = { huge, huge };
                // With a gain of 4 these reach 2.4e38, still below the float limit of about
                // 3.4e38, yet adding two of equal sign or subtracting neighbours overflows.
                for (int i = 5000; i < 5100; ++i)
                    input[static_cast<std::size_t> (i)] = { (i % 2 == 0 ? 6.0e37f : -6.0e37f), (i % 2 == 0 ? 6.0e37f : -6.0e37f) };
                auto engineOut = input;
                auto referenceOut = input;
                processInBlocks (engine, engineOut, 256);
                processInBlocks (reference, referenceOut, 256);
                EXPECT_TRUE (sameSignal (engineOut, referenceOut));
                EXPECT_TRUE (sameState (engine, reference));
            }
    }
}
