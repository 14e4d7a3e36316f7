#pragma once

#include "DelayMemoryQ12.h"

#include <cstdint>

// Where the ten elements of the reverb network live in the shared delay memory, and the
// limits of the two reads that a slow oscillator sweeps.
namespace velunor::network
{
    struct Element
    {
        // First word of the element: its delay 0, relative to the write head.
        int32_t base;
        // Longest delay the element is ever read at.
        int32_t length;

        // Words the element occupies: delays 0 to length + 1.
        constexpr int32_t span() const noexcept { return length + 2; }
    };

    // The element that starts where the previous one's span ends.
    constexpr Element after (Element previous, int32_t length) noexcept
    {
        return { previous.base + previous.span(), length };
    }

    inline constexpr Element diffuser1 { 0, 112 };
    inline constexpr Element diffuser2 = after (diffuser1, 161);
    inline constexpr Element diffuser3 = after (diffuser2, 240);
    inline constexpr Element diffuser4 = after (diffuser3, 398);
    inline constexpr Element tankAllpassA1 = after (diffuser4, 1652);
    inline constexpr Element tankAllpassA2 = after (tankAllpassA1, 2037);
    inline constexpr Element tankDelayA = after (tankAllpassA2, 3410);
    inline constexpr Element tankAllpassB1 = after (tankDelayA, 1912);
    inline constexpr Element tankAllpassB2 = after (tankAllpassB1, 1662);
    inline constexpr Element tankDelayB = after (tankAllpassB2, 4781);

    // The smear of diffuser1 rewrites this delay with a read swept by oscillator A.
    inline constexpr int32_t smearWriteDelay = 100;
    inline constexpr float smearCentre = 10.0f;
    inline constexpr float smearDepthPerAmount = 140.0f;
    // Keeps the smear's second interpolation point within diffuser1.
    inline constexpr float smearLimit = 111.0f;

    // Half A reads half B's delay at a position swept by oscillator B.
    inline constexpr float tankSweepCentre = 4680.0f;
    inline constexpr float tankSweepDepthPerAmount = 240.0f;
    // Keeps the sweep's second interpolation point within tankDelayB.
    inline constexpr float tankSweepLimit = 4780.0f;

    // The spans fill the memory with one word to spare at the end: the last word of
    // tankDelayB's span is diffuser1's delay 0.
    static_assert (tankDelayB.base + tankDelayB.span() == q12::memorySize + 1);

    // Every read stays inside its element and short of that shared word, so no element ever
    // reads a word another element stores, and the only word two elements store is never
    // read by the element that does not own it. The network pass relies on this to run
    // each element over a run of samples on its own (NetworkPass.h).
    static_assert (static_cast<int32_t> (smearLimit) + 1 == diffuser1.length);
    static_assert (smearWriteDelay < diffuser1.length);
    static_assert (static_cast<int32_t> (tankSweepLimit) + 1 == tankDelayB.length);

    // Where a swept read lands, clamped to the element, split into whole delay and fraction.
    struct SweptPosition
    {
        int32_t whole;
        float fraction;
    };

    inline SweptPosition sweptPosition (float centre, float depth, float cosine, float size, float limit) noexcept
    {
        float position = (centre + depth * cosine) * size;
        position = position > limit ? limit : (position < 0.0f ? 0.0f : position);
        const int32_t whole = q12::truncateToInt32 (position);
        return { whole, position - static_cast<float> (whole) };
    }

    // Whole-sample delay of an element at a size, bounded to 1..length for any size.
    inline int32_t scaledDelay (const Element& element, float sizeScale) noexcept
    {
        const int32_t delay = q12::truncateToInt32 (static_cast<float> (element.length) * sizeScale);
        return delay < 1 ? 1 : (delay > element.length ? element.length : delay);
    }
}
