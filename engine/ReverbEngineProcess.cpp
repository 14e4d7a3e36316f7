#include "ReverbEngine.h"

#include "CharacterShaping.h"
#include "DelayMemoryQ12.h"
#include "ModulationStage.h"
#include "NetworkLayout.h"
#include "SoftClip.h"

#include <cmath>

// The per-sample loop is the product's hot path. Everything that only depends on the
// controls is worked out once per block, the character mode and the chorus bypass are
// template parameters so the loop carries no per-sample mode switch, and the state lives
// in locals until the block ends. The arithmetic itself, its order and its precision are
// exactly those of the sample-by-sample description of each stage.

namespace
{
    using namespace velunor;

    // Offsets into the delay memory relative to the write head, fixed for one block.
    struct NetworkTaps
    {
        int32_t diffuserBase[4];
        int32_t diffuserRead[4];
        int32_t allpassA1Read;
        int32_t allpassA2Read;
        int32_t delayARead;
        int32_t allpassB1Read;
        int32_t allpassB2Read;
    };

    struct BlockSettings
    {
        float dampingCoefficient;
        float effectiveDecay;
        float smearDepth;
        float tankSweepDepth;
        float phaseIncrementA;
        float phaseIncrementB;
        float diffusion;
        float size;
        float inputGain;
        float lowCutCoeff;
        float wetGain;
        float dryGain;
        float muLawNorm;
        int32_t preDelaySamples;
        int32_t preDelayLength;
        modulation::Settings chorus;
        NetworkTaps taps;
    };

    NetworkTaps tapsFor (float sizeScale)
    {
        using namespace network;
        NetworkTaps t {};
        const Element diffusers[4] = { diffuser1, diffuser2, diffuser3, diffuser4 };
        for (int i = 0; i < 4; ++i)
        {
            t.diffuserBase[i] = diffusers[i].base;
            t.diffuserRead[i] = diffusers[i].base + scaledDelay (diffusers[i], sizeScale);
        }
        t.allpassA1Read = tankAllpassA1.base + scaledDelay (tankAllpassA1, sizeScale);
        t.allpassA2Read = tankAllpassA2.base + scaledDelay (tankAllpassA2, sizeScale);
        t.delayARead = tankDelayA.base + scaledDelay (tankDelayA, sizeScale);
        t.allpassB1Read = tankAllpassB1.base + scaledDelay (tankAllpassB1, sizeScale);
        t.allpassB2Read = tankAllpassB2.base + scaledDelay (tankAllpassB2, sizeScale);
        return t;
    }

    BlockSettings settingsFor (const ReverbEngine& e)
    {
        BlockSettings b {};
        const float coefficient = 1.0f - e.damping * 0.92f;
        b.dampingCoefficient = coefficient > 1.0f ? 1.0f : (coefficient < 0.02f ? 0.02f : coefficient);
        b.effectiveDecay = e.freeze ? 0.999f : e.decay;
        b.smearDepth = network::smearDepthPerAmount * e.modAmount;
        b.tankSweepDepth = network::tankSweepDepthPerAmount * e.modAmount;
        b.phaseIncrementA = static_cast<float> ((static_cast<double> (e.modAmount) * 0.85 + 0.15) / e.sampleRate);
        b.phaseIncrementB = static_cast<float> ((static_cast<double> (e.modAmount) * 0.45 + 0.09) / e.sampleRate);
        b.diffusion = e.diffusion;
        b.size = e.sizeScale;
        b.inputGain = e.inputGain;
        b.lowCutCoeff = e.lowCutCoeff;
        b.wetGain = e.wetGain;
        b.dryGain = e.dryGain;
        b.muLawNorm = character::muLawNormaliser();
        b.preDelaySamples = e.preDelaySamples;
        b.preDelayLength = static_cast<int32_t> (e.preDelayLine.size());
        b.chorus = modulation::settingsFor (e.modAmount, e.sampleRate, static_cast<int32_t> (e.modulationLine.size()));
        b.taps = tapsFor (e.sizeScale);
        return b;
    }

    template <int Mode>
    inline float shape (float wet, float muLawNorm) noexcept
    {
        if constexpr (Mode == 1)
            return character::coldDigital (wet);
        else if constexpr (Mode == 2)
            return character::sunnyTape (wet);
        else if constexpr (Mode == 3)
            return character::scorchedCassette (wet, muLawNorm);
        else
            return wet;
    }

    inline int32_t wrapIncrement (int32_t index, int32_t length) noexcept
    {
        return index + 1 == length ? 0 : index + 1;
    }

    template <int Mode, bool Chorus>
    void runBlock (ReverbEngine& e, StereoFrame* frames, int count, const BlockSettings& b)
    {
        constexpr float twoPi = 6.2831855f;
        constexpr int holdPeriod = character::holdPeriod (Mode);

        int16_t* const memory = e.delayMemory.data();
        StereoFrame* const preDelayLine = e.preDelayLine.data();
        StereoFrame* const chorusLine = e.modulationLine.data();
        const NetworkTaps& taps = b.taps;

        const float g = b.diffusion;
        const float k = b.effectiveDecay;
        const float c = b.dampingCoefficient;
        const float s = b.size;

        int32_t head = e.writeHead;
        float phaseA = e.lfoPhaseA;
        float phaseB = e.lfoPhaseB;
        float cosA = e.lfoCosA;
        float cosB = e.lfoCosB;
        float chorusPhase = e.modulationPhase;
        int32_t chorusWrite = e.modulationWriteIndex;
        int32_t preWrite = e.preDelayWriteIndex;
        float lowCutIn = e.lowCutPrevIn;
        float lowCutOut = e.lowCutPrevOut;
        int32_t burst = e.freezeBurstRemaining;
        float dampA = e.dampStateA;
        float dampB = e.dampStateB;
        float heldLeft = e.heldLeft;
        float heldRight = e.heldRight;
        int32_t holdCounter = e.holdCounter;

        // The pre-delay read slot trails the write slot; a length beyond the ring (possible
        // only before the first prepare) wraps the way the ring's modulo does.
        const bool preDelayed = b.preDelaySamples > 0;
        int32_t preRead = preWrite - b.preDelaySamples % b.preDelayLength;
        if (preRead < 0)
            preRead += b.preDelayLength;

        auto at = [memory, &head] (int32_t offset) -> int16_t& {
            return memory[(head + offset) & q12::indexMask];
        };
        auto read = [&at] (int32_t offset) { return q12::valueOf (at (offset)); };
        auto store = [&at] (int32_t offset, float value) { at (offset) = q12::wordFor (value); };

        // Form P: w = v + g*r stored, out = r - g*w. Form N flips both signs.
        auto allpassP = [&] (int32_t base, int32_t readOffset, float in) {
            const float r = read (readOffset);
            const float w = in + g * r;
            store (base, w);
            return r - g * w;
        };
        auto allpassN = [&] (int32_t base, int32_t readOffset, float in) {
            const float r = read (readOffset);
            const float w = in - g * r;
            store (base, w);
            return r + g * w;
        };

        for (int n = 0; n < count; ++n)
        {
            // Oscillators of the network.
            phaseA += b.phaseIncrementA;
            phaseB += b.phaseIncrementB;
            if (phaseA >= 1.0f)
                phaseA -= 1.0f;
            if (phaseB >= 1.0f)
                phaseB -= 1.0f;
            cosA = std::cos (twoPi * phaseA);
            cosB = std::cos (twoPi * phaseB);

            head = head == 0 ? q12::indexMask : head - 1;

            // Chorus.
            const StereoFrame dry = frames[n];
            chorusLine[chorusWrite] = dry;
            StereoFrame modulated = dry;
            if constexpr (Chorus)
                modulated = modulation::processActive (chorusLine, b.chorus, chorusWrite, chorusPhase, dry);
            chorusWrite = wrapIncrement (chorusWrite, b.chorus.lineLength);

            // Pre-delay.
            StereoFrame delayed = modulated;
            if (preDelayed)
                delayed = preDelayLine[preRead];
            preDelayLine[preWrite] = modulated;
            preWrite = wrapIncrement (preWrite, b.preDelayLength);
            preRead = wrapIncrement (preRead, b.preDelayLength);

            // Mono sum, low cut and input gain. A non-finite result would poison the
            // high-pass for good, so it restarts the filter and feeds the network silence.
            const float mono = (delayed.left + delayed.right) * 0.5f;
            const float highPassed = (mono + lowCutOut - lowCutIn) * b.lowCutCoeff;
            lowCutIn = mono;
            lowCutOut = highPassed;
            float input = highPassed * b.inputGain;
            if (! std::isfinite (input))
            {
                lowCutIn = 0.0f;
                lowCutOut = 0.0f;
                input = 0.0f;
            }

            // Smear of diffuser1, swept by oscillator A.
            {
                float position = (network::smearCentre + b.smearDepth * cosA) * s;
                position = position > network::smearLimit ? network::smearLimit : (position < 0.0f ? 0.0f : position);
                const int32_t whole = q12::truncateToInt32 (position);
                const float m0 = read (network::diffuser1.base + whole);
                const float m1 = read (network::diffuser1.base + whole + 1);
                store (network::diffuser1.base + network::smearWriteDelay,
                       m0 + (m1 - m0) * (position - static_cast<float> (whole)));
            }

            if (burst > 0)
            {
                input = input + 0.65f * input;
                --burst;
            }

            float diffused = input;
            for (int i = 0; i < 4; ++i)
                diffused = allpassP (taps.diffuserBase[i], taps.diffuserRead[i], diffused);

            // In modes 2 and 3 only the samples the hold captures are heard.
            const bool capture = holdPeriod == 0 || holdCounter <= 0;

            // Tank half A, reading half B's delay at a position swept by oscillator B.
            float wetLeft;
            {
                float position = (network::tankSweepCentre + b.tankSweepDepth * cosB) * s;
                position = position > network::tankSweepLimit ? network::tankSweepLimit
                                                               : (position < 0.0f ? 0.0f : position);
                const int32_t whole = q12::truncateToInt32 (position);
                const float b0 = read (network::tankDelayB.base + whole);
                const float b1 = read (network::tankDelayB.base + whole + 1);
                const float fromB = b0 + (b1 - b0) * (position - static_cast<float> (whole));

                dampA += (fromB * k + diffused - dampA) * c;
                if (! std::isfinite (dampA))
                    dampA = 0.0f;

                float a = allpassN (network::tankAllpassA1.base, taps.allpassA1Read, dampA);
                a = allpassP (network::tankAllpassA2.base, taps.allpassA2Read, a);
                store (network::tankDelayA.base, a);
                wetLeft = 2.0f * a;
                if (capture)
                    wetLeft = shape<Mode> (wetLeft, b.muLawNorm);
            }

            // Tank half B, reading half A's delay at a fixed whole-sample position.
            float wetRight;
            {
                const float fromA = read (taps.delayARead);
                dampB += (fromA * k + diffused - dampB) * c;
                if (! std::isfinite (dampB))
                    dampB = 0.0f;

                float bOut = allpassP (network::tankAllpassB1.base, taps.allpassB1Read, dampB);
                bOut = allpassN (network::tankAllpassB2.base, taps.allpassB2Read, bOut);
                store (network::tankDelayB.base, bOut);
                wetRight = 2.0f * bOut;
                if (capture)
                    wetRight = shape<Mode> (wetRight, b.muLawNorm);
            }

            if constexpr (holdPeriod == 0)
            {
                heldLeft = wetLeft;
                heldRight = wetRight;
            }
            else
            {
                if (capture)
                {
                    heldLeft = wetLeft;
                    heldRight = wetRight;
                    holdCounter = holdPeriod;
                }
                --holdCounter;
            }

            frames[n] = { softClip (heldLeft * b.wetGain + dry.left * b.dryGain),
                          softClip (heldRight * b.wetGain + dry.right * b.dryGain) };
        }

        e.writeHead = head;
        e.lfoPhaseA = phaseA;
        e.lfoPhaseB = phaseB;
        e.lfoCosA = cosA;
        e.lfoCosB = cosB;
        e.modulationPhase = chorusPhase;
        e.modulationWriteIndex = chorusWrite;
        e.preDelayWriteIndex = preWrite;
        e.lowCutPrevIn = lowCutIn;
        e.lowCutPrevOut = lowCutOut;
        e.freezeBurstRemaining = burst;
        e.dampStateA = dampA;
        e.dampStateB = dampB;
        e.heldLeft = heldLeft;
        e.heldRight = heldRight;
        e.holdCounter = holdCounter;
    }

    using BlockRunner = void (*) (ReverbEngine&, StereoFrame*, int, const BlockSettings&);

    template <int Mode>
    BlockRunner runnerFor (bool chorus)
    {
        return chorus ? &runBlock<Mode, true> : &runBlock<Mode, false>;
    }

    BlockRunner runnerFor (int32_t quality, bool chorus)
    {
        // The shell clamps quality to 0..3; anything else is treated as the nearest mode.
        if (quality <= 0)
            return runnerFor<0> (chorus);
        if (quality == 1)
            return runnerFor<1> (chorus);
        if (quality == 2)
            return runnerFor<2> (chorus);
        return runnerFor<3> (chorus);
    }
}

void ReverbEngine::process (StereoFrame* frames, int count)
{
    if (frames == nullptr || count <= 0)
        return;

    const BlockSettings settings = settingsFor (*this);
    runnerFor (quality, settings.chorus.active) (*this, frames, count, settings);
}
