#pragma once

#include "SoftClip.h"
#include "StereoFrame.h"

#include <cmath>
#include <cstdint>

// The chorus in front of the pre-delay: each channel is mixed with a copy of itself read
// from a short ring at a delay swept around 7.2 ms, left and right in opposite phase.
namespace velunor::modulation
{
    // Amounts at or below this leave the dry frame untouched (the ring still records).
    inline constexpr float bypassThreshold = 0.0001f;
    inline constexpr float twoPi = 6.2831855f;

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
        s.phaseIncrement = static_cast<float> (static_cast<double> (modAmount * 1.05f + 0.22f) / sampleRate);
        s.depthMs = modAmount * 5.8f + 1.2f;
        s.rateAsFloat = static_cast<float> (sampleRate);
        const float mix = modAmount * 0.42f + 0.08f;
        s.wetShare = mix > 0.5f ? 0.5f : (mix < 0.0f ? 0.0f : mix);
        s.dryShare = 1.0f - s.wetShare;
        s.level = 1.0f - modAmount * 0.08f;
        s.lineLength = lineLength;
        s.lineLengthAsFloat = static_cast<float> (lineLength);
        return s;
    }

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
        const int32_t next = index + 1 == s.lineLength ? 0 : index + 1;
        const float a = line[index].*channel;
        const float b = line[next].*channel;
        return a + (b - a) * (position - static_cast<float> (index));
    }

    // Read delay in samples for the oscillator's sine on one side.
    inline float readDelay (const Settings& s, float sine) noexcept
    {
        return (sine * s.depthMs + 7.2f) * s.rateAsFloat * 0.001f;
    }

    // The dry value and its delayed copy mixed and levelled, before the soft clip.
    inline float mix (const Settings& s, float dry, float delayed) noexcept
    {
        return (s.dryShare * dry + s.wetShare * delayed) * s.level;
    }

    // One sample of the active stage; the caller has already recorded `dry` at writeIndex
    // and advances writeIndex afterwards.
    inline StereoFrame processActive (const StereoFrame* line, const Settings& s, int32_t writeIndex,
                                      float& phase, StereoFrame dry) noexcept
    {
        phase += s.phaseIncrement;
        if (phase >= 1.0f)
            phase -= 1.0f;

        const float delayLeft = readDelay (s, std::sin (twoPi * phase));
        const float delayRight = readDelay (s, std::sin (twoPi * (phase + 0.5f)));

        const float readLeft = readBehind<&StereoFrame::left> (line, s, writeIndex, delayLeft);
        const float readRight = readBehind<&StereoFrame::right> (line, s, writeIndex, delayRight);

        return { softClip (mix (s, dry.left, readLeft)), softClip (mix (s, dry.right, readRight)) };
    }
}
