/*
 * Turns rendered stereo audio into levels, envelopes and decay times. Powers become decibels in
 * powerDecibels, whose floor value stands in for silence and keeps the logarithm away from zero.
 * Frame counts come from the left channel, so the right must be at least as long.
 */
#include "SignalMeasures.h"

#include <cmath>

double powerDecibels (double power, double floorDb)
{
    return power > 0.0 ? 10.0 * std::log10 (power) : floorDb;
}

double rmsDecibels (const Stereo& audio, size_t begin, size_t end, double floorDb)
{
    // An end past the audio is clamped, and an empty range counts as silence.
    end = std::min (end, audio.frames());
    if (begin >= end)
        return floorDb;
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += static_cast<double> (audio.left[i]) * audio.left[i] + static_cast<double> (audio.right[i]) * audio.right[i];
    // Averages over both channels: a constant 1.0 on the left with a silent right gives a power of
    // 0.5, or -3.01 dB.
    return powerDecibels (sum / (2.0 * static_cast<double> (end - begin)), floorDb);
}

std::vector<double> levelEnvelope (const Stereo& audio, size_t begin, size_t window, double floorDb)
{
    std::vector<double> levels;
    // Only full windows count: 1000 frames from 100 with a window of 400 give two levels. The
    // window must be above zero for start to advance.
    for (size_t start = begin; start + window <= audio.frames(); start += window)
        levels.push_back (rmsDecibels (audio, start, start + window, floorDb));
    return levels;
}

std::optional<double> decayTime (const Stereo& audio, size_t begin, double sampleRate)
{
    const auto frames = audio.frames();
    if (begin >= frames)
        return std::nullopt;

    // Energy still to come at every frame of the decay.
    std::vector<double> remaining (frames - begin + 1, 0.0);
    // Runs backwards so that each entry adds its frame to the sum after it; the extra last entry
    // stays zero.
    for (size_t i = frames; i-- > begin;)
        remaining[i - begin] = remaining[i - begin + 1]
                               + static_cast<double> (audio.left[i]) * audio.left[i]
                               + static_cast<double> (audio.right[i]) * audio.right[i];
    const auto total = remaining.front();
    if (total <= 0.0)
        return std::nullopt;

    // Least-squares line through the curve between -5 and -25 dB.
    double n = 0.0, sumT = 0.0, sumL = 0.0, sumTT = 0.0, sumTL = 0.0;
    bool reachedBottom = false;
    // Leaves out that extra zero, whose floor level would pass for a decay below -25 dB.
    for (size_t i = 0; i + 1 < remaining.size(); ++i)
    {
        const auto level = powerDecibels (remaining[i] / total);
        if (level > -5.0)
            continue;
        if (level < -25.0)
        {
            reachedBottom = true;
            break;
        }
        const auto t = static_cast<double> (i) / sampleRate;
        n += 1.0;
        sumT += t;
        sumL += level;
        sumTT += t * t;
        sumTL += t * level;
    }
    const auto spread = n * sumTT - sumT * sumT;
    // A line needs at least two points at different times.
    if (! reachedBottom || n < 2.0 || spread <= 0.0)
        return std::nullopt;
    const auto slope = (n * sumTL - sumT * sumL) / spread; // dB per second
    if (slope >= 0.0)
        return std::nullopt;
    // A slope of -30 dB per second gives 2 seconds.
    return -60.0 / slope;
}

size_t endOfSound (const Stereo& audio, size_t begin)
{
    // Gives begin when all from there on is zero, and the frame count when the last frame sounds.
    auto end = audio.frames();
    while (end > begin && audio.left[end - 1] == 0.0f && audio.right[end - 1] == 0.0f)
        --end;
    return end;
}
