#pragma once

#include "Phase.h"
#include "RingIndex.h"
#include "SoftClip.h"
#include "StereoFrame.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

// The chorus in front of the pre-delay: each channel is mixed with a copy of itself read
// from a short ring at a delay swept around 7.2 ms, left and right in opposite phase.
namespace velunor::modulation
{
    // Amounts at or below this leave the dry frame untouched (the ring still records).
    inline constexpr float bypassThreshold = 0.0001f;
    // Oscillator rate in Hz: base plus a share of the amount.
    inline constexpr float baseRateHz = 0.22f;
    inline constexpr float rateHzPerAmount = 1.05f;
    // Sweep depth in ms either side of the centre delay.
    inline constexpr float baseDepthMs = 1.2f;
    inline constexpr float depthMsPerAmount = 5.8f;
    inline constexpr float centreDelayMs = 7.2f;
    inline constexpr float secondsPerMs = 0.001f;
    // The right channel's oscillator runs half a period behind the left's.
    inline constexpr float rightPhaseOffset = 0.5f;
    // Share of the delayed copy in the mix, and the level the mix is scaled to.
    inline constexpr float baseWetShare = 0.08f;
    inline constexpr float wetSharePerAmount = 0.42f;
    inline constexpr float largestWetShare = 0.5f;
    inline constexpr float levelDropPerAmount = 0.08f;

    // Everything that depends only on the controls, worked out once per block.
    struct Settings
    {
        bool active;
        float phaseIncrement;
        float depthMs;
        float rateAsFloat;
        float dryShare;
        float wetShare;
        float level;
        int32_t lineLength;
        float lineLengthAsFloat;
    };

    inline Settings settingsFor (float modAmount, double sampleRate, int32_t lineLength) noexcept
    {
        Settings s {};
        s.active = ! (modAmount <= bypassThreshold);
        // The rate is single precision; only its division by the sample rate is double.
        s.phaseIncrement = static_cast<float> (static_cast<double> (modAmount * rateHzPerAmount + baseRateHz) / sampleRate);
        s.depthMs = modAmount * depthMsPerAmount + baseDepthMs;
        s.rateAsFloat = static_cast<float> (sampleRate);
        const float mix = modAmount * wetSharePerAmount + baseWetShare;
        s.wetShare = mix > largestWetShare ? largestWetShare : (mix < 0.0f ? 0.0f : mix);
        s.dryShare = 1.0f - s.wetShare;
        s.level = 1.0f - modAmount * levelDropPerAmount;
        s.lineLength = lineLength;
        s.lineLengthAsFloat = static_cast<float> (lineLength);
        return s;
    }

    // The chorus's own state, carried from chunk to chunk.
    struct ChorusState
    {
        float phase;
        int32_t writeIndex;
    };

    // Linear interpolation in the ring, `delay` samples behind the slot just written.
    template <float StereoFrame::*channel>
    inline float readBehind (const StereoFrame* line, const Settings& s, int32_t writeIndex, float delay) noexcept
    {
        // Only a non-finite amount gives a non-finite delay, and that amount makes the mix
        // non-finite too, so the stage's output is silence whatever is read here; the guard
        // just keeps the wrap loops finite and the index inside the ring.
        if (! std::isfinite (delay))
            return 0.0f;

        float position = static_cast<float> (writeIndex) - delay;
        while (position < 0.0f)
            position += s.lineLengthAsFloat;
        while (position >= s.lineLengthAsFloat)
            position -= s.lineLengthAsFloat;

        const int32_t index = static_cast<int32_t> (position);
        const int32_t next = nextSlot (index, s.lineLength);
        const float a = line[index].*channel;
        const float b = line[next].*channel;
        return a + (b - a) * (position - static_cast<float> (index));
    }

    // Read delay in samples for the oscillator's sine on one side.
    inline float readDelay (const Settings& s, float sine) noexcept
    {
        return (sine * s.depthMs + centreDelayMs) * s.rateAsFloat * secondsPerMs;
    }

    // The dry value and its delayed copy mixed and levelled, before the soft clip.
    inline float mix (const Settings& s, float dry, float delayed) noexcept
    {
        return (s.dryShare * dry + s.wetShare * delayed) * s.level;
    }

    // Scratch for one chunk, on the stack of process().
    template <std::size_t Frames>
    struct ChorusScratch
    {
        float left[Frames];
        float right[Frames];
    };

    // The chorus over count dry frames; the ring records each dry frame, bypassed or not.
    // Returns the frames the pre-delay takes: `dry` itself while bypassed, otherwise
    // `modulated`, filled here. The stages run in separate loops so that the two loops making
    // maths-library calls carry almost nothing else across the calls.
    template <std::size_t Frames>
    inline const StereoFrame* runChorus (ChorusState& state, const Settings& s, StereoFrame* line, const StereoFrame* dry,
                                         int count, StereoFrame* modulated, ChorusScratch<Frames>& scratch) noexcept
    {
        ChorusState local = state;
        if (! s.active)
        {
            for (int n = 0; n < count; ++n)
            {
                line[local.writeIndex] = dry[n];
                local.writeIndex = nextSlot (local.writeIndex, s.lineLength);
            }
            state = local;
            return dry;
        }

        for (int n = 0; n < count; ++n)
        {
            local.phase = advancePhase (local.phase, s.phaseIncrement);
            scratch.left[n] = twoPi * local.phase;
            scratch.right[n] = twoPi * (local.phase + rightPhaseOffset);
        }
        for (int n = 0; n < count; ++n)
        {
            scratch.left[n] = std::sin (scratch.left[n]);
            scratch.right[n] = std::sin (scratch.right[n]);
        }
        for (int n = 0; n < count; ++n)
        {
            const StereoFrame input = dry[n];
            line[local.writeIndex] = input;
            const float delayLeft = readDelay (s, scratch.left[n]);
            const float delayRight = readDelay (s, scratch.right[n]);
            scratch.left[n] = mix (s, input.left, readBehind<&StereoFrame::left> (line, s, local.writeIndex, delayLeft));
            scratch.right[n] = mix (s, input.right, readBehind<&StereoFrame::right> (line, s, local.writeIndex, delayRight));
            local.writeIndex = nextSlot (local.writeIndex, s.lineLength);
        }
        for (int n = 0; n < count; ++n)
            modulated[n] = { softClip (scratch.left[n]), softClip (scratch.right[n]) };

        state = local;
        return modulated;
    }
}
