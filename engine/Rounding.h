#pragma once

#include <cmath>
#include <cstdint>

namespace velunor
{
    // Rounds to the nearest integer, halves away from zero, inline. The shaping rounds a few
    // values per sample, and a library call costs more than the rounding itself. The tests
    // check this against the definition for all 2^32 floats, and against std::round, which it
    // matches bit for bit wherever the platform's own rounding is correct.
    inline float roundHalfAwayFromZero (float value) noexcept
    {
        const float magnitude = std::fabs (value);
        // From 2^23 up every float is an integer; infinities and NaNs pass too (a NaN quieted).
        if (! (magnitude < 8388608.0f))
            return value + 0.0f;
        // Below 2^23 the truncation is exact, and so is the fraction value - truncated.
        const float truncated = static_cast<float> (static_cast<int32_t> (value));
        const float carry = std::fabs (value - truncated) >= 0.5f ? 1.0f : 0.0f;
        // Built on the magnitude and signed last, so -0.3 gives -0 as std::round does.
        return std::copysign (std::fabs (truncated) + carry, value);
    }
}
