#pragma once

#include "EngineControls.h"
#include "FlushDenormalsScope.h"
#include "StereoFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace enginetest
{
    using velunor::Parameter;
    using velunor::testing::FlushDenormalsScope;

    inline uint32_t bitsOf (float value)
    {
        uint32_t bits = 0;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    }

    inline uint64_t bitsOf (double value)
    {
        uint64_t bits = 0;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    }

    // Independent uniform noise on both channels.
    inline std::vector<StereoFrame> noise (std::size_t frames, float amplitude, uint32_t seed)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
        std::vector<StereoFrame> out (frames);
        for (auto& frame : out)
        {
            frame.left = distribution (generator);
            frame.right = distribution (generator);
        }
        return out;
    }

    inline std::vector<StereoFrame> silence (std::size_t frames)
    {
        return std::vector<StereoFrame> (frames);
    }

    // The default controls with the character, the chorus and the size the engine's tables vary.
    inline ParameterSnapshot with (int quality, float mod, float size)
    {
        ParameterSnapshot c;
        c[Parameter::quality] = static_cast<float> (quality);
        c[Parameter::mod] = mod;
        c[Parameter::size] = size;
        return c;
    }

    // Runs a signal through an engine in blocks of the given size, in place.
    template <typename Engine>
    void processInBlocks (Engine& engine, std::vector<StereoFrame>& signal, int blockSize)
    {
        const auto total = static_cast<int> (signal.size());
        for (int start = 0; start < total; start += blockSize)
        {
            const int count = total - start < blockSize ? total - start : blockSize;
            engine.process (signal.data() + start, count);
        }
    }

    // Every field of two engine-like records, bit for bit (floats by their bit patterns).
    template <typename A, typename B>
    ::testing::AssertionResult sameState (const A& a, const B& b)
    {
        auto fail = [] (const char* field) { return ::testing::AssertionFailure() << "field " << field << " differs"; };
        if (std::memcmp (a.delayMemory.data(), b.delayMemory.data(), sizeof (int16_t) * a.delayMemory.size()) != 0)
            return fail ("delayMemory");
        auto sameFrames = [] (const std::vector<StereoFrame>& x, const std::vector<StereoFrame>& y) {
            if (x.size() != y.size())
                return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (bitsOf (x[i].left) != bitsOf (y[i].left) || bitsOf (x[i].right) != bitsOf (y[i].right))
                    return false;
            return true;
        };
        if (! sameFrames (a.preDelayLine, b.preDelayLine))
            return fail ("preDelayLine");
        if (! sameFrames (a.modulationLine, b.modulationLine))
            return fail ("modulationLine");
#define ENGINETEST_SAME_INT(field) \
    if (a.field != b.field)        \
        return fail (#field);
#define ENGINETEST_SAME_BITS(field)           \
    if (bitsOf (a.field) != bitsOf (b.field)) \
        return fail (#field);
        ENGINETEST_SAME_INT (writeHead)
        ENGINETEST_SAME_INT (preDelayWriteIndex)
        ENGINETEST_SAME_INT (modulationWriteIndex)
        ENGINETEST_SAME_INT (preDelaySamples)
        ENGINETEST_SAME_INT (holdCounter)
        ENGINETEST_SAME_INT (freezeBurstRemaining)
        ENGINETEST_SAME_BITS (sampleRate)
        ENGINETEST_SAME_BITS (dryGain)
        ENGINETEST_SAME_BITS (wetGain)
        ENGINETEST_SAME_BITS (inputGain)
        ENGINETEST_SAME_BITS (decay)
        ENGINETEST_SAME_BITS (diffusion)
        ENGINETEST_SAME_BITS (damping)
        ENGINETEST_SAME_BITS (sizeScale)
        ENGINETEST_SAME_BITS (preDelayMs)
        ENGINETEST_SAME_BITS (lowCutHz)
        ENGINETEST_SAME_BITS (modAmount)
        ENGINETEST_SAME_INT (quality)
        ENGINETEST_SAME_INT (freeze)
        ENGINETEST_SAME_BITS (dampStateA)
        ENGINETEST_SAME_BITS (dampStateB)
        ENGINETEST_SAME_BITS (lfoPhaseA)
        ENGINETEST_SAME_BITS (lfoPhaseB)
        ENGINETEST_SAME_BITS (modulationPhase)
        ENGINETEST_SAME_BITS (lfoCosA)
        ENGINETEST_SAME_BITS (lfoCosB)
        ENGINETEST_SAME_BITS (lowCutCoeff)
        ENGINETEST_SAME_BITS (lowCutPrevIn)
        ENGINETEST_SAME_BITS (lowCutPrevOut)
        ENGINETEST_SAME_BITS (heldLeft)
        ENGINETEST_SAME_BITS (heldRight)
#undef ENGINETEST_SAME_INT
#undef ENGINETEST_SAME_BITS
        return ::testing::AssertionSuccess();
    }

    // Two signals bit for bit; reports the first differing sample.
    inline ::testing::AssertionResult sameSignal (const std::vector<StereoFrame>& a, const std::vector<StereoFrame>& b)
    {
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << "lengths " << a.size() << " and " << b.size();
        for (std::size_t i = 0; i < a.size(); ++i)
            if (bitsOf (a[i].left) != bitsOf (b[i].left) || bitsOf (a[i].right) != bitsOf (b[i].right))
                return ::testing::AssertionFailure() << "first difference at frame " << i << ": (" << a[i].left << ", "
                                                     << a[i].right << ") vs (" << b[i].left << ", " << b[i].right << ")";
        return ::testing::AssertionSuccess();
    }
}
