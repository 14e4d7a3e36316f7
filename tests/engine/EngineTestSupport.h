/*
 * Builds repeatable stereo signals and control sets, drives an engine over them in blocks, and
 * compares the resulting signals and engine records exactly. Comparisons go through the floats'
 * bit patterns, so a difference in the last bit counts. The record comparison walks one
 * compile-time list of member pointers, and a size check ties that list to the engine's layout.
 * Nothing here prepares an engine; the caller does that before processing.
 */
#pragma once

#include "EngineControls.h"
#include "FlushDenormalsScope.h"
#include "ReverbEngine.h"
#include "StereoFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace enginetest
{
    using velunor::Parameter;
    using velunor::testing::FlushDenormalsScope;

    // Comparing bits instead of using == tells 0.0f from -0.0f and lets a NaN equal an identical
    // NaN. The copy through memcpy avoids the undefined behaviour of a pointer cast.
    inline uint32_t bitsOf (float value)
    {
        uint32_t bits = 0;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    }

    // Without this overload a double would narrow to float, and two doubles differing only in
    // their low bits would compare equal.
    inline uint64_t bitsOf (double value)
    {
        uint64_t bits = 0;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    }

    // Independent uniform noise on both channels.
    inline std::vector<StereoFrame> noise (std::size_t frames, float amplitude, uint32_t seed)
    {
        // A fixed seed repeats the same signal from run to run, but the distribution's algorithm
        // is left to the standard library, so another library may give other values.
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
        std::vector<StereoFrame> out (frames);
        for (auto& frame : out)
        {
            // Two separate statements fix the draw order, left before right, which the
            // repeatability depends on.
            frame.left = distribution (generator);
            frame.right = distribution (generator);
        }
        return out;
    }

    inline std::vector<StereoFrame> silence (std::size_t frames)
    {
        // Relies on the vector value-initialising its frames to zero.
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
        // blockSize must be positive, since zero would never advance the loop. The engine keeps
        // its state from one block to the next, as with a host's successive calls.
        const auto total = static_cast<int> (signal.size());
        for (int start = 0; start < total; start += blockSize)
        {
            // The last block may be short: 5000 frames in blocks of 333 give 15 full blocks, 4995
            // frames, and a final one of 5.
            const int count = total - start < blockSize ? total - start : blockSize;
            engine.process (signal.data() + start, count);
        }
    }

    // Values of one field, bit for bit (floats by their bit patterns).
    inline bool sameValue (float a, float b) { return bitsOf (a) == bitsOf (b); }
    inline bool sameValue (double a, double b) { return bitsOf (a) == bitsOf (b); }
    inline bool sameValue (int32_t a, int32_t b) { return a == b; }
    inline bool sameValue (bool a, bool b) { return a == b; }
    // The length is part of the type, so an array field of another length matches no overload and
    // stops the build.
    inline bool sameValue (const std::array<int16_t, 16384>& a, const std::array<int16_t, 16384>& b) { return a == b; }
    inline bool sameValue (const std::vector<StereoFrame>& a, const std::vector<StereoFrame>& b)
    {
        // Unequal lengths end the comparison here, which also keeps b[i] in range below.
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (bitsOf (a[i].left) != bitsOf (b[i].left) || bitsOf (a[i].right) != bitsOf (b[i].right))
                return false;
        return true;
    }

    // Pairs a member pointer with the name to print on a mismatch. Value differs between fields,
    // so the list is a tuple rather than an array.
    template <typename Value>
    struct EngineField
    {
        const char* name;
        Value ReverbEngine::*member;
    };

    // Deduces Value from the member pointer, so entries in the list need not spell out their
    // types.
    template <typename Value>
    constexpr EngineField<Value> field (const char* name, Value ReverbEngine::*member)
    {
        return { name, member };
    }

    // Every field of the engine's record, which sameState compares.
    inline constexpr auto engineFields = std::make_tuple (
        field ("delayMemory", &ReverbEngine::delayMemory), field ("preDelayLine", &ReverbEngine::preDelayLine),
        field ("modulationLine", &ReverbEngine::modulationLine), field ("writeHead", &ReverbEngine::writeHead),
        field ("preDelayWriteIndex", &ReverbEngine::preDelayWriteIndex),
        field ("modulationWriteIndex", &ReverbEngine::modulationWriteIndex),
        field ("preDelaySamples", &ReverbEngine::preDelaySamples), field ("holdCounter", &ReverbEngine::holdCounter),
        field ("freezeBurstRemaining", &ReverbEngine::freezeBurstRemaining),
        field ("sampleRate", &ReverbEngine::sampleRate), field ("dryGain", &ReverbEngine::dryGain),
        field ("wetGain", &ReverbEngine::wetGain), field ("inputGain", &ReverbEngine::inputGain),
        field ("decay", &ReverbEngine::decay), field ("diffusion", &ReverbEngine::diffusion),
        field ("damping", &ReverbEngine::damping), field ("sizeScale", &ReverbEngine::sizeScale),
        field ("preDelayMs", &ReverbEngine::preDelayMs), field ("lowCutHz", &ReverbEngine::lowCutHz),
        field ("modAmount", &ReverbEngine::modAmount), field ("quality", &ReverbEngine::quality),
        field ("freeze", &ReverbEngine::freeze), field ("dampStateA", &ReverbEngine::dampStateA),
        field ("dampStateB", &ReverbEngine::dampStateB), field ("lfoPhaseA", &ReverbEngine::lfoPhaseA),
        field ("lfoPhaseB", &ReverbEngine::lfoPhaseB), field ("modulationPhase", &ReverbEngine::modulationPhase),
        field ("lfoCosA", &ReverbEngine::lfoCosA), field ("lfoCosB", &ReverbEngine::lfoCosB),
        field ("lowCutCoeff", &ReverbEngine::lowCutCoeff), field ("lowCutPrevIn", &ReverbEngine::lowCutPrevIn),
        field ("lowCutPrevOut", &ReverbEngine::lowCutPrevOut), field ("heldLeft", &ReverbEngine::heldLeft),
        field ("heldRight", &ReverbEngine::heldRight));

    // A field added to the engine and not to the list above changes the record's size
    // and stops the build here, so the exact comparisons never silently skip it. The
    // record's only padding is the 3 bytes after `freeze`.
    inline constexpr std::size_t listedBytes = std::apply (
        [] (auto... fields) { return (sizeof (std::declval<ReverbEngine>().*(fields.member)) + ...); }, engineFields);
    // The sum takes sizeof of each member without evaluating anything, so no engine is built. A
    // vector counts as its own object, not its elements, so the total does not depend on what an
    // engine has allocated.
    static_assert (sizeof (ReverbEngine) == listedBytes + 3,
                   "ReverbEngine's fields changed: list every field in engineFields");

    // Every field of two engine records (the engine's or the reference model's), bit for bit.
    template <typename A, typename B>
    ::testing::AssertionResult sameState (const A& a, const B& b)
    {
        // Binding to ReverbEngine lets a type derived from it be compared too, on its ReverbEngine
        // part alone; members the derived type adds are ignored.
        const ReverbEngine& x = a;
        const ReverbEngine& y = b;
        const char* differing = nullptr;
        // The comma fold visits the fields in list order. Once a name is stored, the first test
        // fails and later fields are not compared; the nullptr of the other branch is discarded,
        // not assigned. The name reported is thus the first in the list, not necessarily the first
        // to diverge during processing.
        std::apply ([&] (auto... fields) {
            ((differing == nullptr && ! sameValue (x.*(fields.member), y.*(fields.member)) ? differing = fields.name : nullptr),
             ...);
        }, engineFields);
        if (differing != nullptr)
            return ::testing::AssertionFailure() << "field " << differing << " differs";
        return ::testing::AssertionSuccess();
    }

    // Two signals bit for bit; reports the first differing sample.
    inline ::testing::AssertionResult sameSignal (const std::vector<StereoFrame>& a, const std::vector<StereoFrame>& b)
    {
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << "lengths " << a.size() << " and " << b.size();
        // The message prints floats at the stream's default six digits, so two frames that differ
        // only in their lowest bits can look identical in it.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (bitsOf (a[i].left) != bitsOf (b[i].left) || bitsOf (a[i].right) != bitsOf (b[i].right))
                return ::testing::AssertionFailure() << "first difference at frame " << i << ": (" << a[i].left << ", "
                                                     << a[i].right << ") vs (" << b[i].left << ", " << b[i].right << ")";
        return ::testing::AssertionSuccess();
    }
}
