#include "BlockSettings.h"

#include "CharacterShaping.h"

#include <cstdint>

namespace velunor
{
    namespace
    {
        // Network oscillator rates in Hz, base plus a share of the modulation amount, in
        // double precision until the increment is rounded to single precision once.
        constexpr double oscillatorABaseHz = 0.15;
        constexpr double oscillatorAHzPerAmount = 0.85;
        constexpr double oscillatorBBaseHz = 0.09;
        constexpr double oscillatorBHzPerAmount = 0.45;

        // The damping coefficient runs from 1 (tone open) down by this share of the damping,
        // and never below the floor.
        constexpr float dampingReach = 0.92f;
        constexpr float smallestDampingCoefficient = 0.02f;

        // Tank feedback while frozen, whatever the decay control says.
        constexpr float frozenDecay = 0.999f;

        // The shortest delay at which one tank half reads the other's delay line in the block:
        // half B reads half A at a fixed delay; half A reads half B at the swept position,
        // which is monotonic in the cosine and so lowest at one end of oscillator B's swing.
        // One sample of slack covers a platform cosine a hair outside -1..1.
        int32_t shortestCrossRead (const NetworkTaps& taps, float sweepDepth, float size) noexcept
        {
            using namespace network;
            const int32_t fromA = taps.delayARead - tankDelayA.base;
            const int32_t atBottom = sweptPosition (tankSweepCentre, sweepDepth, -1.0f, size, tankSweepLimit).whole;
            const int32_t atTop = sweptPosition (tankSweepCentre, sweepDepth, 1.0f, size, tankSweepLimit).whole;
            const int32_t lower = atBottom < atTop ? atBottom : atTop;
            // A sweep that is not a number truncates to INT32_MIN, which has no sample
            // before it: the block then runs sample by sample, which is always safe.
            const int32_t fromB = lower == INT32_MIN ? INT32_MIN : lower - 1;
            return fromA < fromB ? fromA : fromB;
        }
    }

    NetworkTaps networkTapsFor (float sizeScale) noexcept
    {
        using namespace network;
        NetworkTaps t {};
        const Element diffusers[4] = { diffuser1, diffuser2, diffuser3, diffuser4 };
        for (int i = 0; i < 4; ++i)
            t.diffuserRead[i] = diffusers[i].base + scaledDelay (diffusers[i], sizeScale);
        t.allpassA1Read = tankAllpassA1.base + scaledDelay (tankAllpassA1, sizeScale);
        t.allpassA2Read = tankAllpassA2.base + scaledDelay (tankAllpassA2, sizeScale);
        t.delayARead = tankDelayA.base + scaledDelay (tankDelayA, sizeScale);
        t.allpassB1Read = tankAllpassB1.base + scaledDelay (tankAllpassB1, sizeScale);
        t.allpassB2Read = tankAllpassB2.base + scaledDelay (tankAllpassB2, sizeScale);
        return t;
    }

    BlockSettings blockSettingsFor (const ReverbEngine& e) noexcept
    {
        BlockSettings b {};

        const double amount = static_cast<double> (e.modAmount);
        b.phaseIncrementA = static_cast<float> ((amount * oscillatorAHzPerAmount + oscillatorABaseHz) / e.sampleRate);
        b.phaseIncrementB = static_cast<float> ((amount * oscillatorBHzPerAmount + oscillatorBBaseHz) / e.sampleRate);
        b.chorus = modulation::settingsFor (e.modAmount, e.sampleRate, static_cast<int32_t> (e.modulationLine.size()));
        b.preDelaySamples = e.preDelaySamples;
        b.preDelayLength = static_cast<int32_t> (e.preDelayLine.size());
        b.lowCutCoeff = e.lowCutCoeff;
        b.inputGain = e.inputGain;

        b.smearDepth = network::smearDepthPerAmount * e.modAmount;
        b.tankSweepDepth = network::tankSweepDepthPerAmount * e.modAmount;
        b.sweeping = b.smearDepth != 0.0f || b.tankSweepDepth != 0.0f;
        b.size = e.sizeScale;
        b.diffusion = e.diffusion;
        const float coefficient = 1.0f - e.damping * dampingReach;
        b.dampingCoefficient = coefficient > 1.0f ? 1.0f
                             : (coefficient < smallestDampingCoefficient ? smallestDampingCoefficient : coefficient);
        b.effectiveDecay = e.freeze ? frozenDecay : e.decay;
        b.taps = networkTapsFor (e.sizeScale);
        const int32_t crossRead = shortestCrossRead (b.taps, b.tankSweepDepth, e.sizeScale);
        b.networkRunLength = crossRead < 1 ? 1 : (crossRead > chunkFrames ? chunkFrames : crossRead);

        b.character = characterFor (e.quality);
        b.muLawNorm = character::muLawNormaliser();
        b.wetGain = e.wetGain;
        b.dryGain = e.dryGain;
        return b;
    }
}
