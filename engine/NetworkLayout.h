#pragma once

#include "DelayMemoryQ12.h"

#include <cstdint>

// Where the ten elements of the reverb network live in the shared delay memory.
// Each element spans its longest delay plus two words; the last word of tankDelayB's
// span coincides with delay 0 of diffuser1, which neither element ever reads.
namespace velunor::network
{
    struct Element
    {
        int32_t base;
        int32_t length; // longest delay the element is read at
    };

    inline constexpr Element diffuser1 { 0, 112 };
    inline constexpr Element diffuser2 { 114, 161 };
    inline constexpr Element diffuser3 { 277, 240 };
    inline constexpr Element diffuser4 { 519, 398 };
    inline constexpr Element tankAllpassA1 { 919, 1652 };
    inline constexpr Element tankAllpassA2 { 2573, 2037 };
    inline constexpr Element tankDelayA { 4612, 3410 };
    inline constexpr Element tankAllpassB1 { 8024, 1912 };
    inline constexpr Element tankAllpassB2 { 9938, 1662 };
    inline constexpr Element tankDelayB { 11602, 4781 };

    // The smear of diffuser1 rewrites this delay with a swept, interpolated read.
    inline constexpr int32_t smearWriteDelay = 100;
    inline constexpr float smearCentre = 10.0f;
    inline constexpr float smearDepthPerAmount = 140.0f;
    inline constexpr float smearLimit = 111.0f; // keeps the second interpolation point within diffuser1

    // Half A reads half B's delay at a swept, interpolated position.
    inline constexpr float tankSweepCentre = 4680.0f;
    inline constexpr float tankSweepDepthPerAmount = 240.0f;
    inline constexpr float tankSweepLimit = 4780.0f;

    // Whole-sample delay of an element at a size, bounded to 1..length for any size.
    inline int32_t scaledDelay (const Element& element, float sizeScale) noexcept
    {
        const int32_t delay = q12::truncateToInt32 (static_cast<float> (element.length) * sizeScale);
        return delay < 1 ? 1 : (delay > element.length ? element.length : delay);
    }
}
