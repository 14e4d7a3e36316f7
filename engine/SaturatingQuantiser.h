#pragma once

#include "Rounding.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The shape of the Cold Digital and Sunny Tape characters: saturate with tanh, then
// quantise, y = round(tanh(drive * x) / divisor * steps) / steps.
//
// Because the result is quantised, the platform's tanh is needed only near the rounding
// boundaries: away from them a cheap approximation lands on the same step. decide() does
// that for the range it covers and answers NaN for everything else (boundaries, tiny and
// huge values, non-finite input), which the caller then shapes exactly. The tests compare
// decide() with the exact shape for every float of its range, on each platform built.
namespace velunor::character
{
    struct SaturatingQuantiser
    {
        float drive;
        float divisor;
        float steps;

        // The shape, with the platform's tanh; divided, then scaled, in that order.
        float exact (float wet) const noexcept
        {
            return roundHalfAwayFromZero (std::tanh (drive * wet) / divisor * steps) / steps;
        }

        // Magnitudes decide() takes besides zero: the binades from 2^-14 up to 8, where wet
        // values spend their time and which the exhaustive check can cover in seconds. The
        // few values below (the last of a dying tail) and above (overload) are shaped exactly.
        static constexpr float smallestDecided = 0x1p-14f;
        static constexpr float decidedLimit = 8.0f;
        // The approximated step position is trusted only this far from a rounding boundary;
        // its error is below 0.0015 steps over the range (the exhaustive check prints it).
        static constexpr float boundaryMargin = 1.0f / 128.0f;

        // exact (wet) where the approximation decides it, NaN where it does not.
        float decide (float wet) const noexcept
        {
            const float magnitude = std::fabs (wet);
            // & and |, not && and ||: no branches, so that a loop over decide() runs four lanes wide.
            const bool inRange = (magnitude < decidedLimit) & ((magnitude >= smallestDecided) | (magnitude == 0.0f));

            const float position = approximatePosition (heldInRange (magnitude));
            const float below = static_cast<float> (static_cast<int32_t> (position));
            const float fraction = position - below;
            const bool clearOfBoundary = std::fabs (fraction - 0.5f) > boundaryMargin;
            const float nearest = below + (fraction > 0.5f ? 1.0f : 0.0f);
            // The exact shape keeps the sign of wet, zeros included.
            const float shaped = std::copysign (nearest, wet) / steps;
            return decidedOr (inRange & clearOfBoundary, shaped);
        }

        // Roughly |tanh(drive * wet) / divisor * steps|, the step the exact shape rounds, for
        // |wet| = magnitude within the decided range.
        float approximatePosition (float magnitude) const noexcept
        {
            // |drive * wet| is drive * |wet|: rounding a product is symmetric in its sign.
            return tanhOfNonNegative (drive * magnitude) * (steps / divisor);
        }

    private:
        // The magnitude, or the range's limit for anything from the limit up, NaN included,
        // so that every conversion in decide() is defined. A minimum on the bit patterns
        // (which order non-negative floats, and put NaNs last): a float compare here would
        // let the compiler split the loop over decide() into branches.
        static float heldInRange (float magnitude) noexcept
        {
            uint32_t bits;
            std::memcpy (&bits, &magnitude, sizeof bits);
            uint32_t limitBits;
            std::memcpy (&limitBits, &decidedLimit, sizeof limitBits);
            const uint32_t held = bits < limitBits ? bits : limitBits;
            float result;
            std::memcpy (&result, &held, sizeof result);
            return result;
        }

        // value where decided, otherwise NaN. A bit mask rather than a branch, so that a
        // loop over decide() has no control flow and runs four lanes wide.
        static float decidedOr (bool decided, float value) noexcept
        {
            const uint32_t nanBits = 0x7fc00000u;
            uint32_t bits;
            std::memcpy (&bits, &value, sizeof bits);
            const uint32_t keep = 0u - static_cast<uint32_t> (decided);
            bits = (bits & keep) | (nanBits & ~keep);
            float result;
            std::memcpy (&result, &bits, sizeof result);
            return result;
        }

        // tanh(a) for a >= 0 as (1 - e) / (1 + e) with e = exp(-2a) = 2^(-2a log2 e), the
        // power of two split into 2^k times 2^f for |f| <= 1/2 and 2^f from its Taylor series
        // to degree 6. Absolute error below 2e-7 for a up to 11, the reach of the drives over
        // the range; in steps that is under 0.0015 for the two characters.
        static float tanhOfNonNegative (float a) noexcept
        {
            const float exponent = a * -2.88539008f;                  // -2 log2(e)
            const float whole = (exponent + 12582912.0f) - 12582912.0f; // nearest integer, |exponent| < 2^22
            const float f = exponent - whole;
            float powerOfF = 1.5403530e-4f;                             // ln2^6 / 6!
            powerOfF = powerOfF * f + 1.3333558e-3f;                    // ln2^5 / 5!
            powerOfF = powerOfF * f + 9.6181291e-3f;                    // ln2^4 / 4!
            powerOfF = powerOfF * f + 5.5504109e-2f;                    // ln2^3 / 3!
            powerOfF = powerOfF * f + 2.4022651e-1f;                    // ln2^2 / 2!
            powerOfF = powerOfF * f + 6.9314718e-1f;                    // ln2
            powerOfF = powerOfF * f + 1.0f;
            // 2^whole built from its exponent bits; whole runs from 0 down to -32, all normal.
            const uint32_t powerOfWholeBits = static_cast<uint32_t> (static_cast<int32_t> (whole) + 127) << 23;
            float powerOfWhole;
            std::memcpy (&powerOfWhole, &powerOfWholeBits, sizeof powerOfWhole);
            const float e = powerOfF * powerOfWhole;
            return (1.0f - e) / (1.0f + e);
        }
    };

    // "Cold Digital": mild saturation, then 12-bit steps.
    inline constexpr SaturatingQuantiser coldDigitalShape { 1.08f, 1.08f, 4096.0f };
    // "Sunny Tape": the drive exceeds the output divisor, so small signals gain about 1.174.
    inline constexpr SaturatingQuantiser sunnyTapeShape { 1.35f, 1.15f, 8192.0f };
}
