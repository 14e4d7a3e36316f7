#pragma once

#include "BlockSettings.h"
#include "DelayMemoryQ12.h"
#include "NetworkLayout.h"
#include "ReverbEngine.h"

#include <cmath>
#include <cstdint>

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

        int32_t head = s.head;
        int32_t burst = s.burstRemaining;
        float dampA = s.dampA;
        float dampB = s.dampB;

        for (int n = 0; n < count; ++n)
        {
            head = (head - 1) & q12::indexMask;
            const int32_t h = head;

            auto read = [memory, h] (int32_t offset) { return q12::valueOf (memory[(h + offset) & q12::indexMask]); };
            auto store = [memory, h] (int32_t offset, float value) {
                memory[(h + offset) & q12::indexMask] = q12::wordFor (value);
            };
            // Form P: w = v + g*r is stored, r - g*w leaves. Form N flips both signs.
            auto allpassP = [&read, &store, g] (int32_t base, int32_t readOffset, float in) {
                const float r = read (readOffset);
                const float w = in + g * r;
                store (base, w);
                return r - g * w;
            };
            auto allpassN = [&read, &store, g] (int32_t base, int32_t readOffset, float in) {
                const float r = read (readOffset);
                const float w = in - g * r;
                store (base, w);
                return r + g * w;
            };
            // Linear interpolation between whole delays, for the two swept reads.
            auto readBetween = [&read] (int32_t base, SweptPosition at) {
                const float first = read (base + at.whole);
                const float second = read (base + at.whole + 1);
                return first + (second - first) * at.fraction;
            };

            // The smear rewrites delay 100 of diffuser1 with a read swept by oscillator A; it is
            // heard only through diffuser1's own read, at sizes where that reaches delay 100.
            const SweptPosition smear = Sweeping ? sweptPosition (smearCentre, smearDepth, cosA[n], size, smearLimit) : fixedSmear;
            store (diffuser1.base + smearWriteDelay, readBetween (diffuser1.base, smear));

            float input = networkInput[n];
            if (burst > 0)
            {
                input = input + 0.65f * input;
                --burst;
            }

            float diffused = allpassP (diffuser1.base, taps.diffuserRead[0], input);
            diffused = allpassP (diffuser2.base, taps.diffuserRead[1], diffused);
            diffused = allpassP (diffuser3.base, taps.diffuserRead[2], diffused);
            diffused = allpassP (diffuser4.base, taps.diffuserRead[3], diffused);

            // Half A hears half B through a read swept by oscillator B. A damping state that
            // overflowed would stay non-finite for good, so it restarts from zero.
            const SweptPosition sweep =
                Sweeping ? sweptPosition (tankSweepCentre, tankSweepDepth, cosB[n], size, tankSweepLimit) : fixedSweep;
            const float fromB = readBetween (tankDelayB.base, sweep);
            dampA += (fromB * k + diffused - dampA) * c;
            if (! std::isfinite (dampA))
                dampA = 0.0f;
            float a = allpassN (tankAllpassA1.base, taps.allpassA1Read, dampA);
            a = allpassP (tankAllpassA2.base, taps.allpassA2Read, a);
            store (tankDelayA.base, a);
            wetLeft[n] = 2.0f * a;

            // Half B hears half A at a fixed whole-sample delay; its allpass forms run P, N.
            const float fromA = read (taps.delayARead);
            dampB += (fromA * k + diffused - dampB) * c;
            if (! std::isfinite (dampB))
                dampB = 0.0f;
            float bOut = allpassP (tankAllpassB1.base, taps.allpassB1Read, dampB);
            bOut = allpassN (tankAllpassB2.base, taps.allpassB2Read, bOut);
            store (tankDelayB.base, bOut);
            wetRight[n] = 2.0f * bOut;
        }

        s = { head, burst, dampA, dampB };
    }
}
