#pragma once

#include "BlockSettings.h"
#include "Character.h"
#include "CharacterShaping.h"
#include "ReverbEngine.h"
#include "SoftClip.h"
#include "StereoFrame.h"

#include <cmath>
#include <cstdint>

// The character stage, its hold and the wet/dry mix with the soft clip, for a chunk of
// samples whose raw wet pairs the network has produced.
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

    namespace output
    {
        // Shapes in place with a saturating quantiser the wet values from `first` on in steps
        // of `step`: the fast path for the whole chunk first (plain arithmetic, which the
        // compiler runs four lanes wide), then the platform's maths for the few values it
        // leaves undecided.
        inline void quantise (const character::SaturatingQuantiser shape, float* wet, int count, int first,
                              int step) noexcept
        {
            float decided[chunkFrames];
            for (int n = 0; n < count; ++n)
                decided[n] = shape.decide (wet[n]);
            for (int n = first; n < count; n += step)
                wet[n] = std::isnan (decided[n]) ? shape.exact (wet[n]) : decided[n];
        }

        // Shapes in place the wet values that will be heard: every one, or for a holding
        // character only those the hold captures (the rest would be discarded unheard).
        template <Character C>
        inline void shapeHeard (const HoldState& hold, const BlockSettings& b, float* wetLeft, float* wetRight,
                                int count) noexcept
        {
            constexpr int period = holdPeriod (C);
            const int first = period == 0 || hold.counter <= 0 ? 0 : hold.counter;
            const int step = period == 0 ? 1 : period;
            if constexpr (C == Character::coldDigital || C == Character::sunnyTape)
            {
                const auto& shape = C == Character::coldDigital ? character::coldDigitalShape : character::sunnyTapeShape;
                quantise (shape, wetLeft, count, first, step);
                quantise (shape, wetRight, count, first, step);
            }
            else if constexpr (C == Character::scorchedCassette)
            {
                for (int n = first; n < count; n += step)
                {
                    wetLeft[n] = character::scorchedCassette (wetLeft[n], b.muLawNorm);
                    wetRight[n] = character::scorchedCassette (wetRight[n], b.muLawNorm);
                }
            }
        }
    }

    // frames hold the dry input on entry and the output on return. Shaping, hold and mix,
    // and the soft clip run as separate loops so the loops making maths-library calls carry
    // almost nothing else across the calls.
    template <Character C>
    inline void runOutput (HoldState& s, const BlockSettings& b, float* wetLeft, float* wetRight, StereoFrame* frames,
                           int count) noexcept
    {
        constexpr int period = holdPeriod (C);
        output::shapeHeard<C> (s, b, wetLeft, wetRight, count);

        HoldState local = s;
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
