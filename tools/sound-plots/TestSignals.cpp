/*
 * Builds the stereo signals that are fed to the module, with lengths in seconds and levels in
 * decibels converted by two shared helpers. Samples are not clipped, so loud noise can exceed full
 * scale.
 */
#include "TestSignals.h"

#include <cmath>
#include <random>

namespace
{
size_t framesFor (double seconds, double sampleRate)
{
    // Rounds, because a product just under a whole number would lose a frame if truncated.
    return static_cast<size_t> (std::llround (seconds * sampleRate));
}

float gainFor (double decibels)
{
    // Amplitude ratio, hence 20: -20 dB gives 0.1.
    return static_cast<float> (std::pow (10.0, decibels / 20.0));
}
} // namespace

Stereo noise (double seconds, double sampleRate, double rmsDb, std::uint32_t seed)
{
    // Uniform noise from -a to a has an RMS of a / sqrt(3).
    const auto amplitude = gainFor (rmsDb) * std::sqrt (3.0f);
    // One generator feeds both sides in turn, so the order of the draws is part of the signal.
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);

    Stereo audio;
    const auto frames = framesFor (seconds, sampleRate);
    for (size_t i = 0; i < frames; ++i)
    {
        audio.left.push_back (uniform (random));
        audio.right.push_back (uniform (random));
    }
    return audio;
}

Stereo sine (double seconds, double sampleRate, double frequency, double peakDb)
{
    const auto amplitude = static_cast<double> (gainFor (peakDb));
    Stereo audio;
    const auto frames = framesFor (seconds, sampleRate);
    for (size_t i = 0; i < frames; ++i)
    {
        // The phase comes from the frame index, so rounding errors do not build up over a long
        // sine.
        const auto value = static_cast<float> (amplitude * std::sin (2.0 * M_PI * frequency * static_cast<double> (i) / sampleRate));
        audio.left.push_back (value);
        audio.right.push_back (value);
    }
    return audio;
}

Stereo silence (double seconds, double sampleRate)
{
    const auto frames = framesFor (seconds, sampleRate);
    return { std::vector<float> (frames, 0.0f), std::vector<float> (frames, 0.0f) };
}

Stereo joined (Stereo first, const Stereo& second)
{
    // Extends its own copy of first; a caller that moves its signal in avoids copying it.
    first.left.insert (first.left.end(), second.left.begin(), second.left.end());
    first.right.insert (first.right.end(), second.right.begin(), second.right.end());
    return first;
}
