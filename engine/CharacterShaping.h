#pragma once

#include "Rounding.h"
#include "SaturatingQuantiser.h"

#include <cmath>

// The shaping of each wet value by the four characters, with the platform's maths. Each
// shaper is a pure function of the value, so a sample that the hold discards need not be
// shaped, and a shaper may be skipped wherever a faster path is proven to give its bits.
namespace velunor::character
{
    // "Cold Digital": mild saturation, then 12-bit steps.
    inline float coldDigital (float wet) noexcept
    {
        return coldDigitalShape.exact (wet);
    }

    // "Sunny Tape": saturation with a gain of about 1.174 for small signals, then 13-bit steps.
    inline float sunnyTape (float wet) noexcept
    {
        return sunnyTapeShape.exact (wet);
    }

    // Natural log of 256, the mu-law normaliser; callers may compute it once per block.
    inline float muLawNormaliser() noexcept
    {
        return std::log1p (255.0f);
    }

    // "Scorched Cassette": 8-bit mu-law companding, hard saturation, then 1/256 steps.
    // A negative zero counts as positive, so it never yields a negative zero.
    inline float scorchedCassette (float wet, float muLawNorm) noexcept
    {
        const float bounded = wet > 1.0f ? 1.0f : (wet < -1.0f ? -1.0f : wet);
        const float compressedMagnitude = std::log1p (255.0f * std::fabs (bounded)) / muLawNorm;
        const float compressed = bounded < 0.0f ? -compressedMagnitude : compressedMagnitude;
        const float level = roundHalfAwayFromZero (compressed * 127.0f) / 127.0f;
        const float expandedMagnitude = (std::pow (256.0f, std::fabs (level)) - 1.0f) / 255.0f;
        const float expanded = level < 0.0f ? -expandedMagnitude : expandedMagnitude;
        return roundHalfAwayFromZero (std::tanh (1.85f * expanded) / 1.35f * 256.0f) / 256.0f;
    }

    inline float scorchedCassette (float wet) noexcept
    {
        return scorchedCassette (wet, muLawNormaliser());
    }
}
