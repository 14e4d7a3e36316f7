/*
 * Runs a stereo reverb over frames in place, one sample at a time. Each sample passes through a
 * chorus, a pre-delay, a mono low cut, a smear with four diffusers, two tank halves that feed each
 * other, a character stage and the mix with the dry signal. Diffusers and tank share one 16-bit
 * ring whose write head steps down once per sample, so a word stored at some offset is found d
 * offsets higher d samples later. prepare() has to run before process(), because it sizes the two
 * frame rings.
 */
#include "ReferenceReverb.h"

#include <cmath>
#include <cstddef>

namespace
{
    // NaN fails both comparisons and comes back unchanged, which is why softClip() tests for it
    // first.
    float clampFloat (float v, float lo, float hi)
    {
        if (v > hi)
            return hi;
        if (v < lo)
            return lo;
        return v;
    }

    // A C++ remainder takes the sign of its dividend, so n is added before the second one: -3 and
    // 10 give 7.
    int positiveModulo (int a, int n)
    {
        return ((a % n) + n) % n;
    }

    std::size_t slot (int index)
    {
        return static_cast<std::size_t> (index);
    }
}

// A rate that is not above 1, NaN included, becomes 32000.
void ReferenceReverb::prepare (double newSampleRate)
{
    if (newSampleRate > 1.0)
        sampleRate = newSampleRate;
    else
        sampleRate = 32000.0;

    for (auto& word : delayMemory)
        word = 0;

    writeHead = 0;
    lfoPhaseA = 0.0f;
    lfoPhaseB = 0.0f;
    dampStateA = 0.0f;
    dampStateB = 0.0f;
    lowCutPrevIn = 0.0f;
    lowCutPrevOut = 0.0f;
    modulationPhase = 0.0f;
    holdCounter = 0;
    heldLeft = 0.0f;
    heldRight = 0.0f;
    lfoCosA = 1.0f;
    lfoCosB = 1.0f;

    // Two frames more than the longest pre-delay: 48000 Hz gives 12002 frames for at most 12000
    // samples of delay, so a delayed read never lands on the slot about to be written.
    int preFrames = static_cast<int> (sampleRate * 0.25) + 2;
    if (preFrames < 2)
        preFrames = 2;
    preDelayLine = std::vector<StereoFrame> (slot (preFrames));
    preDelayWriteIndex = 0;
    // Has to follow the new sampleRate, because the delay in samples is worked out again from the
    // kept milliseconds.
    setPreDelay (preDelayMs);

    int modFrames = 4 + static_cast<int> (0.06 * sampleRate);
    if (modFrames < 8)
        modFrames = 8;
    modulationLine = std::vector<StereoFrame> (slot (modFrames));
    modulationWriteIndex = 0;

    lowCutCoeff = lowCutCoefficient (lowCutHz, sampleRate);
}

void ReferenceReverb::setPreDelay (float milliseconds)
{
    float ms = milliseconds;
    if (ms > 250.0f)
        ms = 250.0f;
    else if (ms < 0.0f)
        ms = 0.0f;
    preDelayMs = ms;

    const int limit = static_cast<int> (sampleRate * 0.25);
    const int s = static_cast<int> (std::round (static_cast<double> (ms) * sampleRate * 0.001));
    // Rounding can pass the truncated limit: 250 ms at 22050 Hz is 5512.5 samples, which rounds to
    // 5513 and is held to 5512.
    if (s > limit)
        preDelaySamples = limit;
    else if (s < 0)
        preDelaySamples = 0;
    else
        preDelaySamples = s;
}

// The feedback factor of a one-pole high-pass; 100 Hz at a rate of 48000 gives about 0.987. The
// cutoff must be above zero, or rc turns infinite and the quotient NaN.
float ReferenceReverb::lowCutCoefficient (float cutoffHz, double rate)
{
    const float rc = 1.0f / (cutoffHz * 6.2831855f);
    const float dt = static_cast<float> (1.0 / rate);
    return rc / (dt + rc);
}

// The mask wraps the offset into the 16384-word ring, and the factor is 1/4096, which undoes the
// scale of storeMemory().
float ReferenceReverb::readMemory (int base, int delay) const
{
    const int index = (writeHead + base + delay) & 16383;
    return static_cast<float> (delayMemory[slot (index)]) * 0.000244140625f;
}

void ReferenceReverb::storeMemory (int base, int delay, float value)
{
    const float scaled = value * 4096.0f;
    // The lowest int stands for NaN and for whatever an int cannot hold, since converting those is
    // undefined. Huge positive values therefore also end at -32768, while 9.0 scales to 36864 and
    // is held at 32767.
    int word = -2147483647 - 1;
    if (scaled >= -2147483648.0f && scaled < 2147483648.0f)
        word = static_cast<int> (scaled);
    if (word < -32768)
        word = -32768;
    if (word > 32767)
        word = 32767;
    const int index = (writeHead + base + delay) & 16383;
    delayMemory[slot (index)] = static_cast<int16_t> (word);
}

// An all-pass whose ring stretch holds the inner sum w, not the input. allpassN() is the same
// structure with both signs of diffusion swapped.
float ReferenceReverb::allpassP (int base, int delay, float v)
{
    const float r = readMemory (base, delay);
    const float w = v + diffusion * r;
    storeMemory (base, 0, w);
    return r - diffusion * w;
}

float ReferenceReverb::allpassN (int base, int delay, float v)
{
    const float r = readMemory (base, delay);
    const float w = v - diffusion * r;
    storeMemory (base, 0, w);
    return r + diffusion * w;
}

// The result stays between 1 and length, so an element reads a word from an earlier sample and
// keeps inside its own stretch of the ring. With sizeScale 0.5, 161 becomes 80.
int ReferenceReverb::elementDelay (int length) const
{
    int d = static_cast<int> (static_cast<float> (length) * sizeScale);
    if (d < 1)
        d = 1;
    if (d > length)
        d = length;
    return d;
}

float ReferenceReverb::softClip (float o)
{
    if (! std::isfinite (o))
        return 0.0f;
    return std::tanh (1.15f * clampFloat (o, -4.0f, 4.0f)) / 1.15f;
}

// Mixes each channel with a copy of itself read at a sine-swept delay, the right channel half a
// cycle from the left. The frame is stored even when the effect is off, so the line holds recent
// input once modAmount rises.
StereoFrame ReferenceReverb::modulate (StereoFrame x)
{
    const int n = static_cast<int> (modulationLine.size());
    const int w = modulationWriteIndex;
    modulationLine[slot (w)] = x;

    if (modAmount <= 0.0001f)
    {
        modulationWriteIndex = (w + 1) % n;
        return x;
    }

    modulationPhase += static_cast<float> (static_cast<double> (modAmount * 1.05f + 0.22f) / sampleRate);
    if (modulationPhase >= 1.0f)
        modulationPhase -= 1.0f;

    // At modAmount 1 the sweep is 7 ms either side of 7.2 ms, so delays run from 0.2 to 14.2 ms,
    // well inside a line of about 60 ms.
    const float u = modAmount * 5.8f + 1.2f;
    const float rate = static_cast<float> (sampleRate);
    const float dL = (std::sin (6.2831855f * modulationPhase) * u + 7.2f) * rate * 0.001f;
    const float dR = (std::sin (6.2831855f * (modulationPhase + 0.5f)) * u + 7.2f) * rate * 0.001f;

    float reads[2] = {};
    const float delays[2] = { dL, dR };
    for (int channel = 0; channel < 2; ++channel)
    {
        float pos = static_cast<float> (w) - delays[channel];
        while (pos < 0.0f)
            pos += static_cast<float> (n);
        // Adding n to a tiny negative position can round to n itself, which would index past the
        // end of the line.
        while (pos >= static_cast<float> (n))
            pos -= static_cast<float> (n);
        const int i = static_cast<int> (pos);
        const StereoFrame& first = modulationLine[slot (i)];
        const StereoFrame& second = modulationLine[slot ((i + 1) % n)];
        const float a = channel == 0 ? first.left : first.right;
        const float b = channel == 0 ? second.left : second.right;
        reads[channel] = a + (b - a) * (pos - static_cast<float> (i));
    }

    modulationWriteIndex = (w + 1) % n;

    const float t = clampFloat (modAmount * 0.42f + 0.08f, 0.0f, 0.5f);
    const float g = 1.0f - modAmount * 0.08f;
    const float oL = ((1.0f - t) * x.left + t * reads[0]) * g;
    const float oR = ((1.0f - t) * x.right + t * reads[1]) * g;
    return { softClip (oL), softClip (oR) };
}

float ReferenceReverb::shapeWet (float x) const
{
    int mode = quality;
    if (mode < 0)
        mode = 0;
    if (mode > 3)
        mode = 3;

    if (mode == 1)
        return std::round (std::tanh (1.08f * x) / 1.08f * 4096.0f) / 4096.0f;
    if (mode == 2)
        return std::round (std::tanh (1.35f * x) / 1.15f * 8192.0f) / 8192.0f;
    if (mode == 3)
    {
        const float c = clampFloat (x, -1.0f, 1.0f);
        // The level goes through a mu-law curve, is rounded to 127 steps per sign and is expanded
        // again before the tanh. An input of 1 comes through that as 1, then gives tanh(1.85) /
        // 1.35, about 0.705, which rounds to 180 / 256.
        float m = std::log1p (255.0f * std::fabs (c)) / std::log1p (255.0f);
        if (c < 0.0f)
            m = -m;
        const float q = std::round (m * 127.0f) / 127.0f;
        float e = (std::pow (256.0f, std::fabs (q)) - 1.0f) / 255.0f;
        if (q < 0.0f)
            e = -e;
        return std::round (std::tanh (1.85f * e) / 1.35f * 256.0f) / 256.0f;
    }
    return x;
}

void ReferenceReverb::process (StereoFrame* frames, int count)
{
    if (frames == nullptr || count <= 0)
        return;

    // Damping 0 gives 1, which means no smoothing, and damping 1 gives 0.08.
    const float c = clampFloat (1.0f - damping * 0.92f, 0.02f, 1.0f);
    const float k = freeze ? 0.999f : decay;
    const float depthA = 140.0f * modAmount;
    const float depthB = 240.0f * modAmount;
    float dampA = dampStateA;
    float dampB = dampStateB;

    for (int index = 0; index < count; ++index)
    {
        // 1. Oscillators.
        lfoPhaseA += static_cast<float> ((static_cast<double> (modAmount) * 0.85 + 0.15) / sampleRate);
        lfoPhaseB += static_cast<float> ((static_cast<double> (modAmount) * 0.45 + 0.09) / sampleRate);
        if (lfoPhaseA >= 1.0f)
            lfoPhaseA -= 1.0f;
        if (lfoPhaseB >= 1.0f)
            lfoPhaseB -= 1.0f;
        lfoCosA = std::cos (6.2831855f * lfoPhaseA);
        lfoCosB = std::cos (6.2831855f * lfoPhaseB);

        // 2. Write head.
        writeHead -= 1;
        if (writeHead == -1)
            writeHead = 16383;

        // 3. Modulation stage.
        const StereoFrame dry = frames[index];
        const StereoFrame modulated = modulate (dry);

        // 4. Pre-delay.
        const int n = static_cast<int> (preDelayLine.size());
        const int w = preDelayWriteIndex;
        const int d = preDelaySamples;
        StereoFrame p = modulated;
        // Without a delay the ring is bypassed, because slot w still holds its oldest frame until
        // the store below.
        if (d > 0)
            p = preDelayLine[slot (positiveModulo (w - d + n, n))];
        preDelayLine[slot (w)] = modulated;
        preDelayWriteIndex = (w + 1) % n;

        // 5. Mono sum, low cut, input gain.
        const float mono = (p.left + p.right) * 0.5f;
        const float y = (mono + lowCutPrevOut - lowCutPrevIn) * lowCutCoeff;
        lowCutPrevIn = mono;
        lowCutPrevOut = y;
        float x = y * inputGain;
        // lowCutPrevOut feeds the next sample, so a NaN left there would persist in the filter.
        if (guardNonFinite && ! std::isfinite (x))
        {
            lowCutPrevIn = 0.0f;
            lowCutPrevOut = 0.0f;
            x = 0.0f;
        }

        // 6. Smear, freeze burst, diffusers.
        const float tA = clampFloat ((10.0f + depthA * lfoCosA) * sizeScale, 0.0f, 111.0f);
        const int iA = static_cast<int> (tA);
        const float m0 = readMemory (0, iA);
        const float m1 = readMemory (0, iA + 1);
        storeMemory (0, 100, m0 + (m1 - m0) * (tA - static_cast<float> (iA)));

        float input = x;
        if (freezeBurstRemaining > 0)
        {
            input = x + 0.65f * x;
            freezeBurstRemaining -= 1;
        }

        float v = allpassP (0, elementDelay (112), input);
        v = allpassP (114, elementDelay (161), v);
        v = allpassP (277, elementDelay (240), v);
        const float diffused = allpassP (519, elementDelay (398), v);

        // 7. Tank half A.
        const float tB = clampFloat ((4680.0f + depthB * lfoCosB) * sizeScale, 0.0f, 4780.0f);
        const int iB = static_cast<int> (tB);
        const float b0 = readMemory (11602, iB);
        const float b1 = readMemory (11602, iB + 1);
        const float uA = b0 + (b1 - b0) * (tB - static_cast<float> (iB));
        // A one-pole low-pass: the state moves the fraction c of the way towards the feedback plus
        // the diffused input.
        dampA += (uA * k + diffused - dampA) * c;
        if (guardNonFinite && ! std::isfinite (dampA))
            dampA = 0.0f;
        float a = allpassN (919, elementDelay (1652), dampA);
        a = allpassP (2573, elementDelay (2037), a);
        storeMemory (4612, 0, a);
        float wetLeft = 2.0f * a;
        const float rawWetLeft = wetLeft;

        // 8. Character, left.
        wetLeft = shapeWet (wetLeft);

        // 9. Tank half B.
        const float uB = readMemory (4612, elementDelay (3410));
        dampB += (uB * k + diffused - dampB) * c;
        if (guardNonFinite && ! std::isfinite (dampB))
            dampB = 0.0f;
        float b = allpassP (8024, elementDelay (1912), dampB);
        b = allpassN (9938, elementDelay (1662), b);
        storeMemory (11602, 0, b);
        float wetRight = 2.0f * b;
        const float rawWetRight = wetRight;

        // 10. Character, right, then the hold.
        wetRight = shapeWet (wetRight);
        if (quality >= 2)
        {
            const int period = quality == 2 ? 2 : 6;
            // With period 6, one pair is captured and then repeated for the next five samples.
            if (holdCounter <= 0)
            {
                heldLeft = wetLeft;
                heldRight = wetRight;
                holdCounter = period;
            }
            holdCounter -= 1;
        }
        else
        {
            heldLeft = wetLeft;
            heldRight = wetRight;
        }

        // 11. Mix and soft clip.
        frames[index].left = softClip (heldLeft * wetGain + dry.left * dryGain);
        frames[index].right = softClip (heldRight * wetGain + dry.right * dryGain);

        if (trace != nullptr)
            trace->push_back ({ lfoCosA, lfoCosB, modulated, x, rawWetLeft, rawWetRight, frames[index] });
    }

    dampStateA = dampA;
    dampStateB = dampB;
}
