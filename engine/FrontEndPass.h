#pragma once

#include "BlockSettings.h"
#include "ModulationStage.h"
#include "ReverbEngine.h"
#include "StereoFrame.h"

#include <cmath>
#include <cstdint>

// Everything in front of the network, for a run of samples: the two network oscillators,
// the chorus, the pre-delay and the low cut with input gain. None of it depends on the
// network, so it runs ahead of it over a whole chunk, and its maths-library calls for
// successive samples overlap instead of queueing behind the network's long serial chain.
namespace velunor
{
    struct FrontEndState
    {
        float phaseA;
        float phaseB;
        float cosA;
        float cosB;
        float chorusPhase;
        int32_t chorusWrite;
        int32_t preWrite;
        int32_t preRead;
        float lowCutIn;
        float lowCutOut;
    };

    inline FrontEndState loadFrontEnd (const ReverbEngine& e, const BlockSettings& b) noexcept
    {
        FrontEndState s { e.lfoPhaseA, e.lfoPhaseB, e.lfoCosA, e.lfoCosB, e.modulationPhase,
                          e.modulationWriteIndex, e.preDelayWriteIndex, 0, e.lowCutPrevIn, e.lowCutPrevOut };

        // The read slot trails the write slot; a length beyond the ring (possible only
        // before the first prepare) wraps the way the ring's modulo does.
        s.preRead = s.preWrite - b.preDelaySamples % b.preDelayLength;
        if (s.preRead < 0)
            s.preRead += b.preDelayLength;
        return s;
    }

    inline void storeFrontEnd (ReverbEngine& e, const FrontEndState& s) noexcept
    {
        e.lfoPhaseA = s.phaseA;
        e.lfoPhaseB = s.phaseB;
        e.lfoCosA = s.cosA;
        e.lfoCosB = s.cosB;
        e.modulationPhase = s.chorusPhase;
        e.modulationWriteIndex = s.chorusWrite;
        e.preDelayWriteIndex = s.preWrite;
        e.lowCutPrevIn = s.lowCutIn;
        e.lowCutPrevOut = s.lowCutOut;
    }

    inline int32_t nextSlot (int32_t index, int32_t length) noexcept
    {
        return index + 1 == length ? 0 : index + 1;
    }

    // Per sample: the oscillators' cosines (while they sweep anything) and the mono value
    // entering the network.
    template <bool Chorus, bool Sweeping>
    inline void runFrontEnd (FrontEndState& s, const BlockSettings& b, StereoFrame* chorusLine,
                             StereoFrame* preDelayLine, const StereoFrame* dry, int count,
                             float* cosA, float* cosB, float* networkInput) noexcept
    {
        constexpr float twoPi = 6.2831855f;
        const bool preDelayed = b.preDelaySamples > 0;

        FrontEndState local = s;
        for (int n = 0; n < count; ++n)
        {
            local.phaseA += b.phaseIncrementA;
            local.phaseB += b.phaseIncrementB;
            if (local.phaseA >= 1.0f)
                local.phaseA -= 1.0f;
            if (local.phaseB >= 1.0f)
                local.phaseB -= 1.0f;
            if constexpr (Sweeping)
            {
                cosA[n] = std::cos (twoPi * local.phaseA);
                cosB[n] = std::cos (twoPi * local.phaseB);
            }

            // The chorus ring records the dry frame even while bypassed.
            const StereoFrame input = dry[n];
            chorusLine[local.chorusWrite] = input;
            StereoFrame modulated = input;
            if constexpr (Chorus)
                modulated = modulation::processActive (chorusLine, b.chorus, local.chorusWrite, local.chorusPhase, input);
            local.chorusWrite = nextSlot (local.chorusWrite, b.chorus.lineLength);

            // The pre-delay reads before it records, so one sample of delay is the previous frame.
            StereoFrame delayed = modulated;
            if (preDelayed)
                delayed = preDelayLine[local.preRead];
            preDelayLine[local.preWrite] = modulated;
            local.preWrite = nextSlot (local.preWrite, b.preDelayLength);
            local.preRead = nextSlot (local.preRead, b.preDelayLength);

            // A non-finite result would poison the high-pass for good, so it restarts the
            // filter and the network hears silence for that sample instead.
            const float mono = (delayed.left + delayed.right) * 0.5f;
            const float highPassed = (mono + local.lowCutOut - local.lowCutIn) * b.lowCutCoeff;
            local.lowCutIn = mono;
            local.lowCutOut = highPassed;
            float gained = highPassed * b.inputGain;
            if (! std::isfinite (gained))
            {
                local.lowCutIn = 0.0f;
                local.lowCutOut = 0.0f;
                gained = 0.0f;
            }
            networkInput[n] = gained;
        }
        if constexpr (Sweeping)
        {
            local.cosA = cosA[count - 1];
            local.cosB = cosB[count - 1];
        }
        else
        {
            local.cosA = std::cos (twoPi * local.phaseA);
            local.cosB = std::cos (twoPi * local.phaseB);
        }
        s = local;
    }
}
