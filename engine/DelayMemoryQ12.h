#pragma once

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
    #include <emmintrin.h>
    #define VELUNOR_HAS_SSE2 1
#else
    #define VELUNOR_HAS_SSE2 0
#endif

// The network's delay memory holds Q12 words (value = word / 4096). Storing truncates
// without rounding or dither; the truncation's fate for NaN and huge values (the most
// negative int32, hence -8.0) is part of how the tail sounds after an overload.
namespace velunor::q12
{
    inline constexpr int32_t memorySize = 16384;
    inline constexpr int32_t indexMask = memorySize - 1;
    inline constexpr float wordScale = 4096.0f;
    inline constexpr float valueScale = 0.000244140625f; // 1 / 4096, exactly

    // Truncates toward zero; NaN and values outside the int32 range give INT32_MIN.
    inline int32_t truncateToInt32 (float value) noexcept
    {
#if VELUNOR_HAS_SSE2
        return _mm_cvtt_ss2si (_mm_set_ss (value));
#else
        if (value >= -2147483648.0f && value < 2147483648.0f)
            return static_cast<int32_t> (value);
        return INT32_MIN;
#endif
    }

    inline int16_t wordFor (float value) noexcept
    {
#if VELUNOR_HAS_SSE2
        // Truncate, then saturate to 16 bits with a signed pack: the same clamp in two instructions.
        const __m128i truncated = _mm_cvttps_epi32 (_mm_set1_ps (value * wordScale));
        return static_cast<int16_t> (_mm_cvtsi128_si32 (_mm_packs_epi32 (truncated, truncated)));
#else
        const int32_t truncated = truncateToInt32 (value * wordScale);
        const int32_t clamped = truncated < -32768 ? -32768 : (truncated > 32767 ? 32767 : truncated);
        return static_cast<int16_t> (clamped);
#endif
    }

    inline float valueOf (int16_t word) noexcept
    {
        return static_cast<float> (word) * valueScale;
    }

#if VELUNOR_HAS_SSE2
    // Four samples in a row address four adjacent words from the top down, because the write
    // head moves down one word per sample. These read and store such a run of four, lane k
    // holding top[-k]; lane by lane they are valueOf() and wordFor() above, the same
    // instructions on four values at once.
    inline __m128 fourValuesDown (const int16_t* top) noexcept
    {
        const __m128i upward = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (top - 3));
        const __m128i downward = _mm_shufflelo_epi16 (upward, _MM_SHUFFLE (0, 1, 2, 3));
        const __m128i widened = _mm_srai_epi32 (_mm_unpacklo_epi16 (downward, downward), 16);
        return _mm_mul_ps (_mm_cvtepi32_ps (widened), _mm_set1_ps (valueScale));
    }

    inline void storeFourDown (int16_t* top, __m128 values) noexcept
    {
        const __m128i truncated = _mm_cvttps_epi32 (_mm_mul_ps (values, _mm_set1_ps (wordScale)));
        const __m128i words = _mm_packs_epi32 (truncated, truncated);
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (top - 3), _mm_shufflelo_epi16 (words, _MM_SHUFFLE (0, 1, 2, 3)));
    }
#endif
}
