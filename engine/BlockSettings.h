#pragma once

#include "Character.h"
#include "ModulationStage.h"
#include "NetworkLayout.h"
#include "ReverbEngine.h"

#include <cstdint>

// Everything in the signal path that depends only on the controls and the ring sizes,
// worked out once at the start of each process() call. The values are exactly those the
// per-sample description computes, so hoisting them changes no output bit.
namespace velunor
{
    // process() runs a block in chunks of at most this many frames, each through the three
    // passes in turn; the passes' scratch is sized for it.
    inline constexpr int chunkFrames = 128;

    // Memory offsets relative to the write head of the whole-sample reads.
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
        // Longest run of samples the network pass may take element by element (NetworkPass.h).
        int networkRunLength;

        // Output.
        Character character;
        float muLawNorm;
        float wetGain;
        float dryGain;
    };

    NetworkTaps networkTapsFor (float sizeScale) noexcept;

    BlockSettings blockSettingsFor (const ReverbEngine& engine) noexcept;
}
