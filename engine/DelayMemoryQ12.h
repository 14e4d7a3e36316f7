#pragma once

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
    #include <emmintrin.h>
    #define VELUNOR_HAS_SSE_TRUNCATION 1
#else
    #define VELUNOR_HAS_SSE_TRUNCATION 0
#endif

// The network's delay memory holds Q12 words (value = word / 4096). Storing truncates
// without rounding or dither; the truncation's fate for NaN and huge values (the most
// negative int32, hence -8.0) is part of how the tail sounds after an overload.
namespace velunor::q12
{
    inline constexpr int32_t memorySize = 16384;
    inline constexpr int32_t indexMask = memorySize - 1;

    // Truncates toward zero; NaN and values outside the int32 range give INT32_MIN.
    inline int32_t truncateToInt32 (float value) noexcept
    {
#if VELUNOR_HAS_SSE_TRUNCATION
        return _mm_cvtt_ss2si (_mm_set_ss (value));
#else
        if (value >= -2147483648.0f && value < 2147483648.0f)
            return static_cast<int32_t> (value);
        return INT32_MIN;
#endif
    }

    inline int16_t wordFor (float value) noexcept
    {
#if VELUNOR_HAS_SSE_TRUNCATION
        // Truncate, then saturate to 16 bits with a signed pack: the same clamp in two instructions.
        const __m128i truncated = _mm_cvttps_epi32 (_mm_set1_ps (value * 4096.0f));
        return static_cast<int16_t> (_mm_cvtsi128_si32 (_mm_packs_epi32 (truncated, truncated)));
#else
        const int32_t truncated = truncateToInt32 (value * 4096.0f);
        const int32_t clamped = truncated < -32768 ? -32768 : (truncated > 32767 ? 32767 : truncated);
        return static_cast<int16_t> (clamped);
#endif
    }

    inline float valueOf (int16_t word) noexcept
    {
        return static_cast<float> (word) * 0.000244140625f;
    }
}
