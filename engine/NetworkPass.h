#pragma once

#include "BlockSettings.h"
#include "DelayMemoryQ12.h"
#include "NetworkLayout.h"
#include "ReverbEngine.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

// The reverb network for a run of samples: the smear of the first diffuser, the freeze
// burst, four diffusers and the two cross-coupled tank halves, all in the Q12 memory.
// Its input is the front end's output for the same samples; it yields the raw wet pair.
//
// Each sample's arithmetic is exactly the per-sample description's; what changes is the
// order in which the samples of a run visit the elements. An element is run over all the
// samples of the run before the next element, which lets four samples go through an
// element at once. That order reads every word at the same value the per-sample order does
// because (NetworkLayout.h) no element reads a word another element stores, and because
// the run is never longer than the shortest delay at which one tank half reads the other's
// delay line (BlockSettings: networkRunLength), so those reads, done for the whole run
// first, only see words stored before the run began.
namespace velunor
{
    struct NetworkState
    {
        int32_t head;
        int32_t burstRemaining;
        float dampA;
        float dampB;
    };

    inline NetworkState loadNetwork (const ReverbEngine& e) noexcept
    {
        return { e.writeHead, e.freezeBurstRemaining, e.dampStateA, e.dampStateB };
    }

    inline void storeNetwork (ReverbEngine& e, const NetworkState& s) noexcept
    {
        e.writeHead = s.head;
        e.freezeBurstRemaining = s.burstRemaining;
        e.dampStateA = s.dampA;
        e.dampStateB = s.dampB;
    }

    // Scratch for one run of samples, on the stack of process().
    template <std::size_t Frames>
    struct NetworkScratch
    {
        float fromB[Frames];       // half A's swept read of half B's delay
        float fromBNext[Frames];   // the word after it, the read's second interpolation point
        float fromA[Frames];       // half B's read of half A's delay
        float diffused[Frames];    // the diffusers' output, both halves' input
        float feedA[Frames];       // what each half's damping one-pole moves towards
        float feedB[Frames];
        float dampedA[Frames];     // the one-poles' output, the halves' allpasses' input
        float dampedB[Frames];
        float halfA[Frames];       // each half's output, stored in its delay
        float halfB[Frames];
    };

    namespace network
    {
        // The two forms of the network's allpasses.
        enum class AllpassForm
        {
            plus,  // w = v + g*r is stored, r - g*w leaves
            minus  // w = v - g*r is stored, r + g*w leaves
        };

        // The samples first to first + count - 1 of a run starting at write head `head`
        // (sample j's head is head - j) address the words (head - j + offset) & indexMask.
        // This cuts the run into stretches in which neither of two such offsets wraps
        // around the memory's end, and hands each to body as plain descending pointers.
        template <typename Body>
        inline void forEachStretch (int16_t* memory, int32_t head, int count, int32_t readOffset, int32_t storeOffset,
                                    Body&& body) noexcept
        {
            for (int first = 0; first < count;)
            {
                const int32_t readTop = (head - first + readOffset) & q12::indexMask;
                const int32_t storeTop = (head - first + storeOffset) & q12::indexMask;
                int length = count - first;
                length = readTop + 1 < length ? readTop + 1 : length;
                length = storeTop + 1 < length ? storeTop + 1 : length;
                body (memory + readTop, memory + storeTop, first, length);
                first += length;
            }
        }

        // One allpass element over a run: in[j] enters at sample j, out[j] leaves.
        template <AllpassForm Form>
        inline void runAllpass (int16_t* memory, int32_t head, int count, int32_t base, int32_t readOffset, float g,
                                const float* in, float* out) noexcept
        {
            const int32_t delay = readOffset - base;
            forEachStretch (memory, head, count, readOffset, base,
                            [&] (const int16_t* reads, int16_t* stores, int first, int length) {
                int i = 0;
#if VELUNOR_HAS_SSE2
                // Four samples at once need the four words they read to be stored already,
                // so the delay must be at least four.
                if (delay >= 4)
                {
                    const __m128 gain = _mm_set1_ps (g);
                    for (; i + 4 <= length; i += 4)
                    {
                        const __m128 r = q12::fourValuesDown (reads - i);
                        const __m128 v = _mm_loadu_ps (in + first + i);
                        if constexpr (Form == AllpassForm::plus)
                        {
                            const __m128 w = _mm_add_ps (v, _mm_mul_ps (gain, r));
                            q12::storeFourDown (stores - i, w);
                            _mm_storeu_ps (out + first + i, _mm_sub_ps (r, _mm_mul_ps (gain, w)));
                        }
                        else
                        {
                            const __m128 w = _mm_sub_ps (v, _mm_mul_ps (gain, r));
                            q12::storeFourDown (stores - i, w);
                            _mm_storeu_ps (out + first + i, _mm_add_ps (r, _mm_mul_ps (gain, w)));
                        }
                    }
                }
#endif
                for (; i < length; ++i)
                {
                    const float r = q12::valueOf (reads[-i]);
                    const float v = in[first + i];
                    if constexpr (Form == AllpassForm::plus)
                    {
                        const float w = v + g * r;
                        stores[-i] = q12::wordFor (w);
                        out[first + i] = r - g * w;
                    }
                    else
                    {
                        const float w = v - g * r;
                        stores[-i] = q12::wordFor (w);
                        out[first + i] = r + g * w;
                    }
                }
            });
        }

        // The words at one offset for every sample of a run.
        inline void readRun (int16_t* memory, int32_t head, int count, int32_t offset, float* out) noexcept
        {
            forEachStretch (memory, head, count, offset, offset, [&] (const int16_t* reads, int16_t*, int first, int length) {
                int i = 0;
#if VELUNOR_HAS_SSE2
                for (; i + 4 <= length; i += 4)
                    _mm_storeu_ps (out + first + i, q12::fourValuesDown (reads - i));
#endif
                for (; i < length; ++i)
                    out[first + i] = q12::valueOf (reads[-i]);
            });
        }

        // Stores a value at one offset for every sample of a run.
        inline void storeRun (int16_t* memory, int32_t head, int count, int32_t offset, const float* values) noexcept
        {
            forEachStretch (memory, head, count, offset, offset, [&] (const int16_t*, int16_t* stores, int first, int length) {
                int i = 0;
#if VELUNOR_HAS_SSE2
                for (; i + 4 <= length; i += 4)
                    q12::storeFourDown (stores - i, _mm_loadu_ps (values + first + i));
#endif
                for (; i < length; ++i)
                    stores[-i] = q12::wordFor (values[first + i]);
            });
        }
    }

    // The delay memory as seen from one sample's write head.
    struct MemoryView
    {
        int16_t* memory;
        int32_t head;

        float read (int32_t offset) const noexcept { return q12::valueOf (memory[(head + offset) & q12::indexMask]); }
        void store (int32_t offset, float value) const noexcept
        {
            memory[(head + offset) & q12::indexMask] = q12::wordFor (value);
        }
        // Linear interpolation between whole delays, for the two swept reads.
        float readBetween (int32_t base, network::SweptPosition at) const noexcept
        {
            const float first = read (base + at.whole);
            const float second = read (base + at.whole + 1);
            return first + (second - first) * at.fraction;
        }
    };

    // The value itself when finite, otherwise +0.
    inline float finiteOrZero (float value) noexcept
    {
        return std::fabs (value) <= std::numeric_limits<float>::max() ? value : 0.0f;
    }

    // Runs the network over count samples, at most b.networkRunLength of them.
    template <bool Sweeping, std::size_t Frames>
    inline void runNetworkRun (NetworkState& s, const BlockSettings& b, int16_t* memory, const float* cosA,
                               const float* cosB, const float* networkInput, int count, float* wetLeft, float* wetRight,
                               NetworkScratch<Frames>& scratch) noexcept
    {
        using namespace network;
        const float g = b.diffusion;
        const float k = b.effectiveDecay;
        const float c = b.dampingCoefficient;
        const float size = b.size;
        const NetworkTaps& taps = b.taps;
        // The head of the run's first sample; sample j's is head - j.
        const int32_t head = (s.head - 1) & q12::indexMask;

        // The two cross reads of the tank first, for the whole run (see the top of the file).
        if constexpr (Sweeping)
        {
            for (int j = 0; j < count; ++j)
            {
                const MemoryView at { memory, head - j };
                scratch.fromB[j] = at.readBetween (
                    tankDelayB.base, sweptPosition (tankSweepCentre, b.tankSweepDepth, cosB[j], size, tankSweepLimit));
            }
        }
        else
        {
            // A zero depth times any cosine is a zero: the position is the same every sample.
            const SweptPosition fixed = sweptPosition (tankSweepCentre, 0.0f, 0.0f, size, tankSweepLimit);
            readRun (memory, head, count, tankDelayB.base + fixed.whole, scratch.fromB);
            readRun (memory, head, count, tankDelayB.base + fixed.whole + 1, scratch.fromBNext);
            for (int j = 0; j < count; ++j)
                scratch.fromB[j] = scratch.fromB[j] + (scratch.fromBNext[j] - scratch.fromB[j]) * fixed.fraction;
        }
        readRun (memory, head, count, taps.delayARead, scratch.fromA);

        // The smear, the freeze burst and diffuser1 sample by sample: the smear reads
        // diffuser1 at delays as short as 0 and rewrites words it reads again 100 samples on.
        const SweptPosition fixedSmear = sweptPosition (smearCentre, 0.0f, 0.0f, size, smearLimit);
        int32_t burst = s.burstRemaining;
        for (int j = 0; j < count; ++j)
        {
            const MemoryView at { memory, head - j };
            const SweptPosition smear = Sweeping ? sweptPosition (smearCentre, b.smearDepth, cosA[j], size, smearLimit)
                                                 : fixedSmear;
            at.store (diffuser1.base + smearWriteDelay, at.readBetween (diffuser1.base, smear));

            float input = networkInput[j];
            if (burst > 0)
            {
                // Not 1.65f * input: the sum of the input and its scaled copy rounds differently.
                input = input + 0.65f * input;
                --burst;
            }

            const float r = at.read (taps.diffuserRead[0]);
            const float w = input + g * r;
            at.store (diffuser1.base, w);
            scratch.diffused[j] = r - g * w;
        }

        float* const diffused = scratch.diffused;
        runAllpass<AllpassForm::plus> (memory, head, count, diffuser2.base, taps.diffuserRead[1], g, diffused, diffused);
        runAllpass<AllpassForm::plus> (memory, head, count, diffuser3.base, taps.diffuserRead[2], g, diffused, diffused);
        runAllpass<AllpassForm::plus> (memory, head, count, diffuser4.base, taps.diffuserRead[3], g, diffused, diffused);

        // The damping one-poles, the tank's only recurrences, both in one loop so that their
        // chains overlap. A damping state that overflowed would stay non-finite for good, so
        // it restarts from zero; as that is rare, the run goes without the check on the chain
        // first and is redone with it when needed.
        float dampA = s.dampA;
        float dampB = s.dampB;
        bool allFinite = true;
        for (int j = 0; j < count; ++j)
        {
            scratch.feedA[j] = scratch.fromB[j] * k + diffused[j];
            scratch.feedB[j] = scratch.fromA[j] * k + diffused[j];
            // The step towards the feed added to the state, not the weighted sum it equals on
            // paper: the two round differently.
            dampA = dampA + (scratch.feedA[j] - dampA) * c;
            dampB = dampB + (scratch.feedB[j] - dampB) * c;
            allFinite = allFinite & (std::fabs (dampA) <= std::numeric_limits<float>::max())
                      & (std::fabs (dampB) <= std::numeric_limits<float>::max());
            scratch.dampedA[j] = dampA;
            scratch.dampedB[j] = dampB;
        }
        if (! allFinite)
        {
            dampA = s.dampA;
            dampB = s.dampB;
            for (int j = 0; j < count; ++j)
            {
                dampA = finiteOrZero (dampA + (scratch.feedA[j] - dampA) * c);
                dampB = finiteOrZero (dampB + (scratch.feedB[j] - dampB) * c);
                scratch.dampedA[j] = dampA;
                scratch.dampedB[j] = dampB;
            }
        }

        // Half A: allpass forms minus then plus, into its delay; half B: plus then minus.
        float* const halfA = scratch.halfA;
        float* const halfB = scratch.halfB;
        runAllpass<AllpassForm::minus> (memory, head, count, tankAllpassA1.base, taps.allpassA1Read, g, scratch.dampedA, halfA);
        runAllpass<AllpassForm::plus> (memory, head, count, tankAllpassA2.base, taps.allpassA2Read, g, halfA, halfA);
        storeRun (memory, head, count, tankDelayA.base, halfA);
        runAllpass<AllpassForm::plus> (memory, head, count, tankAllpassB1.base, taps.allpassB1Read, g, scratch.dampedB, halfB);
        runAllpass<AllpassForm::minus> (memory, head, count, tankAllpassB2.base, taps.allpassB2Read, g, halfB, halfB);
        storeRun (memory, head, count, tankDelayB.base, halfB);

        for (int j = 0; j < count; ++j)
        {
            wetLeft[j] = 2.0f * halfA[j];
            wetRight[j] = 2.0f * halfB[j];
        }

        s = { (head - (count - 1)) & q12::indexMask, burst, dampA, dampB };
    }

    // Runs the network over a chunk of samples, in runs no longer than the tank allows.
    template <bool Sweeping, std::size_t Frames>
    inline void runNetwork (NetworkState& s, const BlockSettings& b, int16_t* memory, const float* cosA, const float* cosB,
                            const float* networkInput, int count, float* wetLeft, float* wetRight,
                            NetworkScratch<Frames>& scratch) noexcept
    {
        for (int first = 0; first < count; first += b.networkRunLength)
        {
            const int length = count - first < b.networkRunLength ? count - first : b.networkRunLength;
            runNetworkRun<Sweeping> (s, b, memory, cosA + first, cosB + first, networkInput + first, length,
                                     wetLeft + first, wetRight + first, scratch);
        }
    }
}
