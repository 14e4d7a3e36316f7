#pragma once

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
    #include <xmmintrin.h>
    #define VELUNOR_TEST_HAS_MXCSR 1
#else
    #define VELUNOR_TEST_HAS_MXCSR 0
#endif

namespace velunor::testing
{
    // The plug-in runs the engine with flush-to-zero and denormals-are-zero switched on, and
    // that mode is part of the exact result: exact comparisons and measurements run inside
    // this scope, which restores the previous mode when it ends.
    class FlushDenormalsScope
    {
    public:
        FlushDenormalsScope()
        {
#if VELUNOR_TEST_HAS_MXCSR
            saved = _mm_getcsr();
            _mm_setcsr (saved | flushToZero | denormalsAreZero);
#endif
        }

        ~FlushDenormalsScope()
        {
#if VELUNOR_TEST_HAS_MXCSR
            _mm_setcsr (saved);
#endif
        }

        FlushDenormalsScope (const FlushDenormalsScope&) = delete;
        FlushDenormalsScope& operator= (const FlushDenormalsScope&) = delete;

    private:
        static constexpr unsigned int flushToZero = 0x8000u;
        static constexpr unsigned int denormalsAreZero = 0x0040u;
        unsigned int saved = 0;
    };
}
