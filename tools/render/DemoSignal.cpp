#include "DemoSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace
{
constexpr double lengthSeconds = 4.5;
constexpr double noteSeconds = 2.0;
constexpr float peakLevel = 0.5f; // -6 dBFS leaves the wet signal room
constexpr double pi = 3.14159265358979323846;

struct Note
{
    double startSeconds;
    double frequency;
    float pan; // 0 left, 1 right
    float loudness;
};

// A plucked string: a burst of noise circulating in a delay line one period
// long, averaged on every pass so that the high partials die first.
void addPluck (DemoSignal& signal, const Note& note, uint32_t seed)
{
    const auto rate = signal.sampleRate;
    const auto period = std::max<size_t> (2, static_cast<size_t> (std::lround (rate / note.frequency)));

    // minstd_rand is fully specified, so every platform makes the same burst.
    std::minstd_rand noise (seed);
    const auto range = static_cast<double> (std::minstd_rand::max() - std::minstd_rand::min());
    std::vector<float> ring (period);
    for (auto& sample : ring)
        sample = static_cast<float> (static_cast<double> (noise() - std::minstd_rand::min()) / range * 2.0 - 1.0);

    const auto first = static_cast<size_t> (note.startSeconds * rate);
    if (first >= signal.left.size())
        return;
    const auto count = std::min (static_cast<size_t> (noteSeconds * rate), signal.left.size() - first);
    const auto fadeLength = static_cast<size_t> (0.02 * rate);

    const auto leftGain = note.loudness * static_cast<float> (std::cos (note.pan * pi / 2.0));
    const auto rightGain = note.loudness * static_cast<float> (std::sin (note.pan * pi / 2.0));

    for (size_t n = 0; n < count; ++n)
    {
        const auto here = n % period;
        const auto out = ring[here];
        ring[here] = 0.498f * (out + ring[(here + 1) % period]);

        // A short fade at the end of the note, so that cutting it makes no click.
        const auto remaining = count - n;
        const auto fade = remaining < fadeLength ? static_cast<float> (remaining) / static_cast<float> (fadeLength) : 1.0f;
        signal.left[first + n] += out * leftGain * fade;
        signal.right[first + n] += out * rightGain * fade;
    }
}

void normalise (DemoSignal& signal)
{
    float peak = 0.0f;
    for (const auto* channel : { &signal.left, &signal.right })
        for (const auto sample : *channel)
            peak = std::max (peak, std::abs (sample));

    if (peak > 0.0f)
        for (auto* channel : { &signal.left, &signal.right })
            for (auto& sample : *channel)
                sample *= peakLevel / peak;
}
} // namespace

DemoSignal makeDemoSignal (double sampleRate)
{
    DemoSignal signal;
    signal.sampleRate = sampleRate;
    const auto frames = static_cast<size_t> (lengthSeconds * sampleRate);
    signal.left.assign (frames, 0.0f);
    signal.right.assign (frames, 0.0f);

    // A rising arpeggio across the stereo field, then an F major seventh strummed
    // from the low string up.
    const Note notes[] = {
        { 0.00, 220.00, 0.25f, 1.0f }, { 0.40, 261.63, 0.45f, 0.9f },
        { 0.80, 329.63, 0.60f, 0.9f }, { 1.20, 440.00, 0.80f, 0.8f },
        { 2.00, 174.61, 0.30f, 0.8f }, { 2.03, 220.00, 0.42f, 0.7f },
        { 2.06, 261.63, 0.55f, 0.7f }, { 2.09, 329.63, 0.70f, 0.7f },
    };

    uint32_t seed = 1;
    for (const auto& note : notes)
        addPluck (signal, note, seed++);

    normalise (signal);
    return signal;
}
