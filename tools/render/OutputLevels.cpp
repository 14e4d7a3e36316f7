#include "OutputLevels.h"

#include <cmath>
#include <limits>

void OutputLevels::add (const float* samples, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
    {
        const auto magnitude = std::abs (samples[i]);
        if (magnitude > largest)
            largest = magnitude;
        sumOfSquares += static_cast<double> (samples[i]) * static_cast<double> (samples[i]);
    }
    samplesSeen += count;
}

double OutputLevels::rms() const
{
    return samplesSeen > 0 ? std::sqrt (sumOfSquares / static_cast<double> (samplesSeen)) : 0.0;
}

double decibelsFullScale (double amplitude)
{
    return amplitude > 0.0 ? 20.0 * std::log10 (amplitude) : -std::numeric_limits<double>::infinity();
}
