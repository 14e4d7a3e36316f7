#pragma once

#include <cmath>

// Shapers of the four characters, applied to each wet value. Each one is a pure
// function of the value, so a sample that the hold discards need not be shaped.
namespace velunor::character
{
    // "Cold Digital": mild saturation, then 12-bit steps.
    inline float coldDigital (float wet) noexcept
    {
        return std::round (std::tanh (1.08f * wet) / 1.08f * 4096.0f) / 4096.0f;
    }

    // "Sunny Tape": the drive exceeds the output divisor, so small signals gain about 1.174.
    inline float sunnyTape (float wet) noexcept
    {
        return std::round (std::tanh (1.35f * wet) / 1.15f * 8192.0f) / 8192.0f;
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
        const float level = std::round (compressed * 127.0f) / 127.0f;
        const float expandedMagnitude = (std::pow (256.0f, std::fabs (level)) - 1.0f) / 255.0f;
        const float expanded = level < 0.0f ? -expandedMagnitude : expandedMagnitude;
        return std::round (std::tanh (1.85f * expanded) / 1.35f * 256.0f) / 256.0f;
    }

    inline float scorchedCassette (float wet) noexcept
    {
        return scorchedCassette (wet, muLawNormaliser());
    }

    // Samples between captures of the hold: none in modes 0 and 1.
    inline constexpr int holdPeriod (int mode) noexcept
    {
        return mode == 2 ? 2 : (mode == 3 ? 6 : 0);
    }
}
