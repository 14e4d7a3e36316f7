#pragma once

#include <cmath>

namespace velunor
{
    // The gentle limiter at the end of the chorus and of the output mix. Non-finite
    // values become silence so that one bad sample cannot reach the host.
    inline float softClip (float value) noexcept
    {
        if (! std::isfinite (value))
            return 0.0f;
        const float bounded = value > 4.0f ? 4.0f : (value < -4.0f ? -4.0f : value);
        // A division, not a product with 1 / 1.15: that reciprocal is not exact in a float.
        return std::tanh (1.15f * bounded) / 1.15f;
    }
}
