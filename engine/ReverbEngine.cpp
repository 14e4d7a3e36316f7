#include "ReverbEngine.h"

#include "Phase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr double fallbackSampleRate = 32000.0;
    constexpr float maxPreDelayMs = 250.0f;
    // The pre-delay ring holds a quarter second plus two frames, the chorus ring 60 ms plus four.
    constexpr double preDelayLimitSeconds = 0.25;
    constexpr int32_t preDelaySpareFrames = 2;
    constexpr double chorusLineSeconds = 0.06;
    constexpr int32_t chorusSpareFrames = 4;
    constexpr int32_t shortestChorusLine = 8;
    constexpr double secondsPerMs = 0.001;

    // Rates the rings cannot be sized for (at or below 1 Hz, NaN, or so high that a
    // quarter second of frames overflows an int32) fall back to 32 kHz.
    double usableRate (double requested)
    {
        const double largestRate = (static_cast<double> (std::numeric_limits<int32_t>::max()) - 2.0) * 4.0;
        return (requested > 1.0 && requested <= largestRate) ? requested : fallbackSampleRate;
    }

    int32_t preDelayLimit (double rate)
    {
        return static_cast<int32_t> (rate * preDelayLimitSeconds);
    }

    size_t preDelayLineLength (double rate)
    {
        return static_cast<size_t> (std::max (preDelaySpareFrames, preDelayLimit (rate) + preDelaySpareFrames));
    }

    size_t modulationLineLength (double rate)
    {
        const int32_t frames = chorusSpareFrames + static_cast<int32_t> (chorusLineSeconds * rate);
        return static_cast<size_t> (std::max (shortestChorusLine, frames));
    }
}

void ReverbEngine::prepare (double newSampleRate)
{
    sampleRate = usableRate (newSampleRate);

    delayMemory.fill (0);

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

    preDelayLine.assign (preDelayLineLength (sampleRate), StereoFrame {});
    preDelayWriteIndex = 0;
    setPreDelay (preDelayMs);

    modulationLine.assign (modulationLineLength (sampleRate), StereoFrame {});
    modulationWriteIndex = 0;

    lowCutCoeff = lowCutCoefficient (lowCutHz, sampleRate);
}

void ReverbEngine::setPreDelay (float milliseconds)
{
    // A NaN time is treated as no pre-delay rather than left to an undefined conversion.
    float ms = std::isnan (milliseconds) ? 0.0f : milliseconds;
    ms = ms > maxPreDelayMs ? maxPreDelayMs : (ms < 0.0f ? 0.0f : ms);
    preDelayMs = ms;

    const int32_t limit = preDelayLimit (sampleRate);
    const double samples = std::round (static_cast<double> (ms) * sampleRate * secondsPerMs);
    preDelaySamples = samples > static_cast<double> (limit) ? limit
                    : (samples < 0.0 ? 0 : static_cast<int32_t> (samples));
}

float ReverbEngine::lowCutCoefficient (float cutoffHz, double rate)
{
    const float rc = 1.0f / (cutoffHz * velunor::twoPi);
    const float dt = static_cast<float> (1.0 / rate);
    return rc / (dt + rc);
}
