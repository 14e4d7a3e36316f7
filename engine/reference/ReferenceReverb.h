#pragma once

#include "ReverbEngine.h"
#include "StereoFrame.h"

#include <vector>

// A deliberately plain model of the engine: one sample at a time, every stage written out
// in the order and precision the product defines, nothing hoisted, nothing cached. The
// tests hold the optimised engine to it bit for bit. It keeps its state in the engine's
// own record, so the same test helpers drive and compare both; its operations hide the
// engine's.
struct ReferenceReverb : ReverbEngine
{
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
