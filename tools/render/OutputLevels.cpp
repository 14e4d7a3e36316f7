/*
 * Gathers the peak and the sum of squares as blocks arrive, so no samples need keeping for the
 * final levels.
 */
#include "OutputLevels.h"

#include <cmath>
#include <limits>

void OutputLevels::add (const float* samples, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
    {
        // One NaN or infinity added to the sum would spoil the RMS for the whole render.
        if (! std::isfinite (samples[i]))
        {
            ++nonFinite;
            continue;
        }
        const auto magnitude = std::abs (samples[i]);
        if (magnitude > largest)
            largest = magnitude;
        sumOfSquares += static_cast<double> (samples[i]) * static_cast<double> (samples[i]);
        ++finiteSeen;
    }
}

double OutputLevels::rms() const
{
    return finiteSeen > 0 ? std::sqrt (sumOfSquares / static_cast<double> (finiteSeen)) : 0.0;
}

double decibelsFullScale (double amplitude)
{
    // An amplitude of 0.5 gives about -6.02 dB.
    return amplitude > 0.0 ? 20.0 * std::log10 (amplitude) : -std::numeric_limits<double>::infinity();
}
