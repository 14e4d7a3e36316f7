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

    inline void runNetwork (NetworkState& s, const BlockSettings& b, int16_t* memory, const float* cosA,
                            const float* cosB, const float* networkInput, int count, float* wetLeft,
                            float* wetRight) noexcept
    {
        using namespace network;
        const NetworkTaps& taps = b.taps;
        const float g = b.diffusion;
        const float k = b.effectiveDecay;
        const float c = b.dampingCoefficient;
        const float size = b.size;

        int32_t head = s.head;
        int32_t burst = s.burstRemaining;
        float dampA = s.dampA;
        float dampB = s.dampB;

        auto word = [memory, &head] (int32_t offset) -> int16_t& { return memory[(head + offset) & q12::indexMask]; };
        auto read = [&word] (int32_t offset) { return q12::valueOf (word (offset)); };
        auto store = [&word] (int32_t offset, float value) { word (offset) = q12::wordFor (value); };

        // Form P: w = v + g*r is stored, r - g*w leaves. Form N flips both signs.
        auto allpassP = [&] (int32_t base, int32_t readOffset, float in) {
            const float r = read (readOffset);
            const float w = in + g * r;
            store (base, w);
            return r - g * w;
        };
        auto allpassN = [&] (int32_t base, int32_t readOffset, float in) {
            const float r = read (readOffset);
            const float w = in - g * r;
            store (base, w);
            return r + g * w;
        };
        // Linear interpolation between whole delays, for the two swept reads.
        auto readBetween = [&read] (int32_t base, float position) {
            const int32_t whole = q12::truncateToInt32 (position);
            const float first = read (base + whole);
            const float second = read (base + whole + 1);
            return first + (second - first) * (position - static_cast<float> (whole));
        };

        for (int n = 0; n < count; ++n)
        {
            head = head == 0 ? q12::indexMask : head - 1;

            // The smear rewrites delay 100 of diffuser1 with a read swept by oscillator A; it is
            // heard only through diffuser1's own read, at sizes where that reaches delay 100.
            float smear = (smearCentre + b.smearDepth * cosA[n]) * size;
            smear = smear > smearLimit ? smearLimit : (smear < 0.0f ? 0.0f : smear);
            store (diffuser1.base + smearWriteDelay, readBetween (diffuser1.base, smear));

            float input = networkInput[n];
            if (burst > 0)
            {
                input = input + 0.65f * input;
                --burst;
            }

            float diffused = input;
            for (int i = 0; i < 4; ++i)
                diffused = allpassP (taps.diffuserBase[i], taps.diffuserRead[i], diffused);

            // Half A hears half B through a read swept by oscillator B. A damping state that
            // overflowed would stay non-finite for good, so it restarts from zero.
            float sweep = (tankSweepCentre + b.tankSweepDepth * cosB[n]) * size;
            sweep = sweep > tankSweepLimit ? tankSweepLimit : (sweep < 0.0f ? 0.0f : sweep);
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
