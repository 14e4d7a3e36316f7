#pragma once

namespace velunor
{
    // 2 pi as the single-precision constant the oscillators multiply their phase by.
    inline constexpr float twoPi = 6.2831855f;

    // Advances an oscillator phase in 0 <= phase < 1 by an increment below 1.
    inline float advancePhase (float phase, float increment) noexcept
    {
        phase += increment;
        if (phase >= 1.0f)
            phase -= 1.0f;
        return phase;
    }
}
