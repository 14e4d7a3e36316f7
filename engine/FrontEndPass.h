#pragma once

#include "BlockSettings.h"
#include "ModulationStage.h"
#include "Phase.h"
#include "ReverbEngine.h"
#include "RingIndex.h"
#include "StereoFrame.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

// Everything in front of the network, for a chunk of samples: the two network oscillators,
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
        modulation::ChorusState chorus;
        int32_t preWrite;
        int32_t preRead;
        float lowCutIn;
        float lowCutOut;
    };

    inline FrontEndState loadFrontEnd (const ReverbEngine& e, const BlockSettings& b) noexcept
    {
        FrontEndState s { e.lfoPhaseA, e.lfoPhaseB, e.lfoCosA, e.lfoCosB, { e.modulationPhase, e.modulationWriteIndex },
                          e.preDelayWriteIndex, 0, e.lowCutPrevIn, e.lowCutPrevOut };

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
        e.modulationPhase = s.chorus.phase;
        e.modulationWriteIndex = s.chorus.writeIndex;
        e.preDelayWriteIndex = s.preWrite;
        e.lowCutPrevIn = s.lowCutIn;
        e.lowCutPrevOut = s.lowCutOut;
    }

    // Scratch for one chunk of samples, on the stack of process(). cosA, cosB and
    // networkInput are the front end's output for the network.
    template <std::size_t Frames>
    struct FrontEndScratch
    {
        float cosA[Frames];
        float cosB[Frames];
        float networkInput[Frames];
        StereoFrame modulated[Frames];
        modulation::ChorusScratch<Frames> chorus;
    };

    // The stages run one after another over the chunk, so that the loops making maths-library
    // calls carry almost nothing else across the calls. The stages of one sample do not
    // depend on each other here, except the pre-delay on the chorus, so the loops may take
    // them in any order. With Sweeping false the oscillators' cosines are multiplied by a zero
    // depth, so only the chunk's last ones, which the engine keeps, are computed.
    template <bool Sweeping, std::size_t Frames>
    inline void runFrontEnd (FrontEndState& s, const BlockSettings& b, StereoFrame* chorusLine, StereoFrame* preDelayLine,
                             const StereoFrame* dry, int count, FrontEndScratch<Frames>& scratch) noexcept
    {
        FrontEndState local = s;

        const StereoFrame* const modulated =
            modulation::runChorus (local.chorus, b.chorus, chorusLine, dry, count, scratch.modulated, scratch.chorus);

        // The network oscillators' phases, then the pre-delay, mono sum, low cut and input gain.
        // None of these depends on another, and each carries a short chain from sample to
        // sample, so they share one loop, where their chains overlap.
        const bool preDelayed = b.preDelaySamples > 0;
        for (int n = 0; n < count; ++n)
        {
            local.phaseA = advancePhase (local.phaseA, b.phaseIncrementA);
            local.phaseB = advancePhase (local.phaseB, b.phaseIncrementB);
            scratch.cosA[n] = twoPi * local.phaseA;
            scratch.cosB[n] = twoPi * local.phaseB;

            // The pre-delay reads before it records, so one sample of delay is the previous frame.
            const StereoFrame current = modulated[n];
            const StereoFrame delayed = preDelayed ? preDelayLine[local.preRead] : current;
            preDelayLine[local.preWrite] = current;
            local.preWrite = nextSlot (local.preWrite, b.preDelayLength);
            local.preRead = nextSlot (local.preRead, b.preDelayLength);

            // A non-finite result would poison the high-pass for good, so it restarts the
            // filter and the network hears silence for that sample instead.
            // The sums in this order, (mono + previous output) - previous input: floating-point
            // addition is not associative, so any other order changes bits.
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
            scratch.networkInput[n] = gained;
        }

        // The oscillators' cosines while they sweep anything; otherwise only the chunk's last
        // ones, which the engine keeps.
        if constexpr (Sweeping)
        {
            for (int n = 0; n < count; ++n)
            {
                scratch.cosA[n] = std::cos (scratch.cosA[n]);
                scratch.cosB[n] = std::cos (scratch.cosB[n]);
            }
            local.cosA = scratch.cosA[count - 1];
            local.cosB = scratch.cosB[count - 1];
        }
        else
        {
            local.cosA = std::cos (scratch.cosA[count - 1]);
            local.cosB = std::cos (scratch.cosB[count - 1]);
        }
        s = local;
    }
}
