#pragma once

#include "BlockSettings.h"
#include "CharacterShaping.h"
#include "ReverbEngine.h"
#include "SoftClip.h"
#include "StereoFrame.h"

#include <cstdint>

// The character stage, its hold and the wet/dry mix with the soft clip, for a run of
// samples whose raw wet pairs the network has produced. Each sample's shaping is pure, so
// in the holding modes only the samples the hold captures are shaped: the rest would be
// discarded unheard.
namespace velunor
{
    struct HoldState
    {
        float heldLeft;
        float heldRight;
        int32_t counter;
    };

    inline HoldState loadHold (const ReverbEngine& e) noexcept
    {
        return { e.heldLeft, e.heldRight, e.holdCounter };
    }

    inline void storeHold (ReverbEngine& e, const HoldState& s) noexcept
    {
        e.heldLeft = s.heldLeft;
        e.heldRight = s.heldRight;
        e.holdCounter = s.counter;
    }

    template <int Mode>
    inline float shapeWet (float wet, float muLawNorm) noexcept
    {
        if constexpr (Mode == 1)
            return character::coldDigital (wet);
        else if constexpr (Mode == 2)
            return character::sunnyTape (wet);
        else if constexpr (Mode == 3)
            return character::scorchedCassette (wet, muLawNorm);
        else
            return wet;
    }

    // frames hold the dry input on entry and the output on return. Shaping, hold and mix,
    // and the soft clip run as separate loops so the loops making maths-library calls carry
    // almost nothing else across the calls.
    template <int Mode>
    inline void runOutput (HoldState& s, const BlockSettings& b, float* wetLeft, float* wetRight,
                           StereoFrame* frames, int count) noexcept
    {
        constexpr int period = character::holdPeriod (Mode);
        HoldState local = s;

        // Shape in place the samples that will be heard: all of them, or the hold's captures.
        if constexpr (Mode != 0)
        {
            const int first = period == 0 ? 0 : (local.counter > 0 ? local.counter : 0);
            const int step = period == 0 ? 1 : period;
            for (int n = first; n < count; n += step)
            {
                wetLeft[n] = shapeWet<Mode> (wetLeft[n], b.muLawNorm);
                wetRight[n] = shapeWet<Mode> (wetRight[n], b.muLawNorm);
            }
        }

        for (int n = 0; n < count; ++n)
        {
            if constexpr (period == 0)
            {
                local.heldLeft = wetLeft[n];
                local.heldRight = wetRight[n];
            }
            else
            {
                if (local.counter <= 0)
                {
                    local.heldLeft = wetLeft[n];
                    local.heldRight = wetRight[n];
                    local.counter = period;
                }
                --local.counter;
            }
            const StereoFrame dry = frames[n];
            frames[n] = { local.heldLeft * b.wetGain + dry.left * b.dryGain,
                          local.heldRight * b.wetGain + dry.right * b.dryGain };
        }

        for (int n = 0; n < count; ++n)
            frames[n] = { softClip (frames[n].left), softClip (frames[n].right) };

        s = local;
    }
}
