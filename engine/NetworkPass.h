#pragma once

#include "BlockSettings.h"
#include "DelayMemoryQ12.h"
#include "NetworkLayout.h"
#include "ReverbEngine.h"

#include <cmath>
#include <cstdint>
#include <limits>

// The reverb network for a run of samples: the smear of the first diffuser, the freeze
// burst, four diffusers and the two cross-coupled tank halves, all in the Q12 memory.
// Its input is the front end's output for the same samples; it yields the raw wet pair.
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

    // Where a swept read lands, clamped to the element, split into whole delay and fraction.
    struct SweptPosition
    {
        int32_t whole;
        float fraction;
    };

    inline SweptPosition sweptPosition (float centre, float depth, float cosine, float size, float limit) noexcept
    {
        float position = (centre + depth * cosine) * size;
        position = position > limit ? limit : (position < 0.0f ? 0.0f : position);
        const int32_t whole = q12::truncateToInt32 (position);
        return { whole, position - static_cast<float> (whole) };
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
        // Form P: w = v + g*r is stored, r - g*w leaves.
        float allpassP (float g, int32_t base, int32_t readOffset, float in) const noexcept
        {
            const float r = read (readOffset);
            const float w = in + g * r;
            store (base, w);
            return r - g * w;
        }
        // Form N: w = v - g*r is stored, r + g*w leaves.
        float allpassN (float g, int32_t base, int32_t readOffset, float in) const noexcept
        {
            const float r = read (readOffset);
            const float w = in - g * r;
            store (base, w);
            return r + g * w;
        }
        // Linear interpolation between whole delays, for the two swept reads.
        float readBetween (int32_t base, SweptPosition at) const noexcept
        {
            const float first = read (base + at.whole);
            const float second = read (base + at.whole + 1);
            return first + (second - first) * at.fraction;
        }
    };

    // The value itself when finite, otherwise +0; kept branch-free and off the integer unit
    // because it sits on the damping states' sample-to-sample dependency chain.
    inline float finiteOrZero (float value) noexcept
    {
#if VELUNOR_HAS_SSE_TRUNCATION
        const __m128 v = _mm_set_ss (value);
        const __m128 magnitude = _mm_andnot_ps (_mm_set_ss (-0.0f), v);
        const __m128 finite = _mm_cmple_ss (magnitude, _mm_set_ss (std::numeric_limits<float>::max()));
        return _mm_cvtss_f32 (_mm_and_ps (v, finite));
#else
        return std::isfinite (value) ? value : 0.0f;
#endif
    }

    template <bool Sweeping>
    inline void runNetwork (NetworkState& s, const BlockSettings& b, int16_t* __restrict memory,
                            const float* __restrict cosA, const float* __restrict cosB,
                            const float* __restrict networkInput, int count, float* __restrict wetLeft,
                            float* __restrict wetRight) noexcept
    {
        using namespace network;
        const float g = b.diffusion;
        const float k = b.effectiveDecay;
        const float c = b.dampingCoefficient;
        const float size = b.size;
        const float smearDepth = b.smearDepth;
        const float tankSweepDepth = b.tankSweepDepth;
        const NetworkTaps taps = b.taps;
        // A zero depth times any cosine is a zero: the positions are the same every sample.
        const SweptPosition fixedSmear = sweptPosition (smearCentre, 0.0f, 0.0f, size, smearLimit);
        const SweptPosition fixedSweep = sweptPosition (tankSweepCentre, 0.0f, 0.0f, size, tankSweepLimit);

        int32_t burst = s.burstRemaining;
        float dampA = s.dampA;
        float dampB = s.dampB;

        // First the smear, the freeze burst and the four diffusers of sample n.
        auto diffuse = [&] (int n, const MemoryView at) {
            // The smear rewrites delay 100 of diffuser1 with a read swept by oscillator A; it is
            // heard only through diffuser1's own read, at sizes where that reaches delay 100.
            const SweptPosition smear = Sweeping ? sweptPosition (smearCentre, smearDepth, cosA[n], size, smearLimit) : fixedSmear;
            at.store (diffuser1.base + smearWriteDelay, at.readBetween (diffuser1.base, smear));

            float input = networkInput[n];
            if (burst > 0)
            {
                input = input + 0.65f * input;
                --burst;
            }

            float diffused = at.allpassP (g, diffuser1.base, taps.diffuserRead[0], input);
            diffused = at.allpassP (g, diffuser2.base, taps.diffuserRead[1], diffused);
            diffused = at.allpassP (g, diffuser3.base, taps.diffuserRead[2], diffused);
            return at.allpassP (g, diffuser4.base, taps.diffuserRead[3], diffused);
        };

        // Then the two tank halves of sample n.
        auto tank = [&] (int n, const MemoryView at, float diffused) {
            // Half A hears half B through a read swept by oscillator B. A damping state that
            // overflowed would stay non-finite for good, so it restarts from zero.
            const SweptPosition sweep =
                Sweeping ? sweptPosition (tankSweepCentre, tankSweepDepth, cosB[n], size, tankSweepLimit) : fixedSweep;
            const float fromB = at.readBetween (tankDelayB.base, sweep);
            dampA = finiteOrZero (dampA + (fromB * k + diffused - dampA) * c);
            float a = at.allpassN (g, tankAllpassA1.base, taps.allpassA1Read, dampA);
            a = at.allpassP (g, tankAllpassA2.base, taps.allpassA2Read, a);
            at.store (tankDelayA.base, a);
            wetLeft[n] = 2.0f * a;

            // Half B hears half A at a fixed whole-sample delay; its allpass forms run P, N.
            const float fromA = at.read (taps.delayARead);
            dampB = finiteOrZero (dampB + (fromA * k + diffused - dampB) * c);
            float bOut = at.allpassP (g, tankAllpassB1.base, taps.allpassB1Read, dampB);
            bOut = at.allpassN (g, tankAllpassB2.base, taps.allpassB2Read, bOut);
            at.store (tankDelayB.base, bOut);
            wetRight[n] = 2.0f * bOut;
        };

        // Software pipelining: the diffusers of sample n + 1 run before the tank of sample n,
        // so the two long dependency chains overlap. No word either stage touches is touched
        // by the other within one sample of distance, with one exception that cannot change a
        // result: at the clamp limit of half A's swept read (delay 4780, fraction exactly 0)
        // its second point, delay 4781 of tankDelayB, is the word diffuser1 stores one sample
        // later, and a fraction of 0 gives that point no weight.
        MemoryView current { memory, (s.head - 1) & q12::indexMask };
        float diffused = diffuse (0, current);
        for (int n = 0; n + 1 < count; ++n)
        {
            const MemoryView next { memory, (current.head - 1) & q12::indexMask };
            const float nextDiffused = diffuse (n + 1, next);
            tank (n, current, diffused);
            current = next;
            diffused = nextDiffused;
        }
        tank (count - 1, current, diffused);
        const int32_t head = current.head;

        s = { head, burst, dampA, dampB };
    }
}
