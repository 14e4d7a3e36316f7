#pragma once

#include "StereoFrame.h"

#include <array>
#include <cstdint>
#include <vector>

// The whole signal path of the reverb in one plain record. Block processing writes
// the controls between calls of process(); process() never writes a control.
struct ReverbEngine
{
    // Shared Q12 fixed-point delay memory of the reverb network (value = word / 4096).
    std::array<int16_t, 16384> delayMemory {};
    // Pre-delay ring buffer; sized by prepare() for a quarter second plus two frames.
    std::vector<StereoFrame> preDelayLine = std::vector<StereoFrame> (1);
    // Ring buffer of the chorus-like modulation stage; sized by prepare() for 60 ms plus four frames.
    std::vector<StereoFrame> modulationLine = std::vector<StereoFrame> (1);

    // Position of delay 0 in delayMemory; moves down one word per sample so stored values age in place.
    int32_t writeHead = 0;
    // Slot of preDelayLine written next.
    int32_t preDelayWriteIndex = 0;
    // Slot of modulationLine written next.
    int32_t modulationWriteIndex = 0;
    // Pre-delay length in samples, kept in step with preDelayMs and the sample rate by setPreDelay().
    int32_t preDelaySamples = 0;
    // Samples left before the character's hold captures a new wet pair (Sunny Tape and Scorched Cassette).
    int32_t holdCounter = 0;
    // Samples left of the input boost that follows engaging freeze; loaded by block processing.
    int32_t freezeBurstRemaining = 0;
    // Rate the rings and coefficients are computed for, in Hz.
    double sampleRate = 32000.0;

    // Controls, written by block processing once per block.
    // Gain of the unprocessed input in the output mix.
    float dryGain = 1.0f;
    // Gain of the reverb signal in the output mix.
    float wetGain = 0.35f;
    // Gain of the mono signal entering the network.
    float inputGain = 0.2f;
    // Feedback gain of the tank while not frozen.
    float decay = 0.75f;
    // Coefficient of all eight allpasses.
    float diffusion = 0.7f;
    // High-frequency loss in the tank (1 - tone).
    float damping = 0.55f;
    // Factor applied to every element delay, 0.35..1.
    float sizeScale = 0.8375f;
    // Last pre-delay time set, in ms; prepare() re-derives preDelaySamples from it.
    float preDelayMs = 0.0f;
    // Last low-cut corner set, in Hz; prepare() re-derives lowCutCoeff from it.
    float lowCutHz = 80.0f;
    // Modulation amount 0..1: chorus depth and rate, and the sweep of the network's oscillators.
    float modAmount = 0.0f;
    // The "quality" parameter: the character 0..3, Clean 48k, Cold Digital, Sunny Tape, Scorched Cassette.
    int32_t quality = 1;
    // Freeze engaged: the tank sustains with a feedback of 0.999.
    bool freeze = false;

    // One-pole damping state of tank half A; block processing scales it when freeze engages.
    float dampStateA = 0.0f;
    // One-pole damping state of tank half B; block processing scales it when freeze engages.
    float dampStateB = 0.0f;
    // Phase of oscillator A (smear of the first diffuser), 0 <= phase < 1.
    float lfoPhaseA = 0.0f;
    // Phase of oscillator B (sweep of half A's read of half B), 0 <= phase < 1.
    float lfoPhaseB = 0.0f;
    // Phase of the modulation stage's oscillator, 0 <= phase < 1.
    float modulationPhase = 0.0f;
    // Cosine of oscillator A for the latest sample.
    float lfoCosA = 1.0f;
    // Cosine of oscillator B for the latest sample.
    float lfoCosB = 1.0f;
    // Coefficient of the input high-pass; block processing sets it from lowCutCoefficient().
    float lowCutCoeff = 0.99f;
    // Previous input of the high-pass.
    float lowCutPrevIn = 0.0f;
    // Previous output of the high-pass.
    float lowCutPrevOut = 0.0f;
    // Wet value the character stage outputs on the left, held between the hold's captures.
    float heldLeft = 0.0f;
    // Wet value the character stage outputs on the right, held between the hold's captures.
    float heldRight = 0.0f;

    // Adopts the sample rate, sizes both rings and silences every tail.
    void prepare (double newSampleRate);
    // Clamps and stores the pre-delay time in ms and its length in samples.
    void setPreDelay (float milliseconds);
    // Processes count frames in place; does nothing for a null array or count <= 0.
    void process (StereoFrame* frames, int count);

    // Coefficient of the input high-pass for a corner frequency at a sample rate.
    static float lowCutCoefficient (float cutoffHz, double rate);
};
