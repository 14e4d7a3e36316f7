#pragma once

#include "StereoFrame.h"

#include <array>
#include <cstdint>
#include <vector>

// A deliberately plain model of the engine: one sample at a time, every stage written out
// in the order and precision the product defines, nothing hoisted, nothing cached. The
// tests hold the optimised engine to it bit for bit. Same field names as the engine, so
// the same test helpers drive both.
struct ReferenceReverb
{
    std::array<int16_t, 16384> delayMemory {};
    std::vector<StereoFrame> preDelayLine = std::vector<StereoFrame> (1);
    std::vector<StereoFrame> modulationLine = std::vector<StereoFrame> (1);

    int32_t writeHead = 0;
    int32_t preDelayWriteIndex = 0;
    int32_t modulationWriteIndex = 0;
    int32_t preDelaySamples = 0;
    int32_t holdCounter = 0;
    int32_t freezeBurstRemaining = 0;
    double sampleRate = 32000.0;

    float dryGain = 1.0f;
    float wetGain = 0.35f;
    float inputGain = 0.2f;
    float decay = 0.75f;
    float diffusion = 0.7f;
    float damping = 0.55f;
    float sizeScale = 0.8375f;
    float preDelayMs = 0.0f;
    float lowCutHz = 80.0f;
    float modAmount = 0.0f;
    int32_t quality = 1;
    bool freeze = false;

    float dampStateA = 0.0f;
    float dampStateB = 0.0f;
    float lfoPhaseA = 0.0f;
    float lfoPhaseB = 0.0f;
    float modulationPhase = 0.0f;
    float lfoCosA = 1.0f;
    float lfoCosB = 1.0f;
    float lowCutCoeff = 0.99f;
    float lowCutPrevIn = 0.0f;
    float lowCutPrevOut = 0.0f;
    float heldLeft = 0.0f;
    float heldRight = 0.0f;

    // false reproduces the original design, in which a non-finite network input or damping
    // state stays non-finite (and the output silent) until the next prepare.
    bool guardNonFinite = true;

    // The values passed between the stages for one sample, recorded by process() while
    // `trace` points at a vector, so that each pass of the engine can be held to them alone.
    struct StageValues
    {
        float cosA;            // the oscillators' cosines (step 1)
        float cosB;
        StereoFrame modulated; // the chorus's output (step 3)
        float networkInput;    // after the low cut and input gain, before any freeze burst (step 5)
        float wetLeft;         // the tank halves' raw wet values (steps 7 and 9)
        float wetRight;
        StereoFrame output;    // the processed frame (step 11)
    };
    std::vector<StageValues>* trace = nullptr;

    void prepare (double newSampleRate);
    void setPreDelay (float milliseconds);
    void process (StereoFrame* frames, int count);
    StereoFrame modulate (StereoFrame x);
    static float lowCutCoefficient (float cutoffHz, double rate);

private:
    float readMemory (int base, int delay) const;
    void storeMemory (int base, int delay, float value);
    float allpassP (int base, int delay, float v);
    float allpassN (int base, int delay, float v);
    int elementDelay (int length) const;
    float shapeWet (float x) const;
    static float softClip (float o);
};
