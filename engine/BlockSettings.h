#pragma once

#include "ModulationStage.h"
#include "NetworkLayout.h"
#include "ReverbEngine.h"

#include <cstdint>

// Everything in the signal path that depends only on the controls and the ring sizes,
// worked out once at the start of each process() call. The values are exactly those the
// per-sample description computes, so hoisting them changes no output bit.
namespace velunor
{
    // Memory offsets relative to the write head of the whole-sample reads and the stores.
    struct NetworkTaps
    {
        int32_t diffuserRead[4];
        int32_t allpassA1Read;
        int32_t allpassA2Read;
        int32_t delayARead;
        int32_t allpassB1Read;
        int32_t allpassB2Read;
    };

    struct BlockSettings
    {
        // Front end: oscillators, chorus, pre-delay, low cut and input gain.
        float phaseIncrementA;
        float phaseIncrementB;
        modulation::Settings chorus;
        int32_t preDelaySamples;
        int32_t preDelayLength;
        float lowCutCoeff;
        float inputGain;

        // Network.
        float smearDepth;
        float tankSweepDepth;
        // With both depths zero the oscillators' cosines are multiplied away: the swept reads
        // sit still and only the final cosines, kept in the engine's state, are needed.
        bool sweeping;
        float size;
        float diffusion;
        float dampingCoefficient;
        float effectiveDecay;
        NetworkTaps taps;

        // Output.
        float muLawNorm;
        float wetGain;
        float dryGain;
    };

    inline NetworkTaps networkTapsFor (float sizeScale) noexcept
    {
        using namespace network;
        NetworkTaps t {};
        const Element diffusers[4] = { diffuser1, diffuser2, diffuser3, diffuser4 };
        for (int i = 0; i < 4; ++i)
        {
            t.diffuserRead[i] = diffusers[i].base + scaledDelay (diffusers[i], sizeScale);
        }
        t.allpassA1Read = tankAllpassA1.base + scaledDelay (tankAllpassA1, sizeScale);
        t.allpassA2Read = tankAllpassA2.base + scaledDelay (tankAllpassA2, sizeScale);
        t.delayARead = tankDelayA.base + scaledDelay (tankDelayA, sizeScale);
        t.allpassB1Read = tankAllpassB1.base + scaledDelay (tankAllpassB1, sizeScale);
        t.allpassB2Read = tankAllpassB2.base + scaledDelay (tankAllpassB2, sizeScale);
        return t;
    }

    BlockSettings blockSettingsFor (const ReverbEngine& engine) noexcept;
}
