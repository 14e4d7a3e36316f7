/*
 * Records how the reverb's level falls once its input stops, with and without freeze. Each case
 * plays noise, engages freeze if asked, then plays silence and keeps the level envelope of what
 * comes out. The envelopes are written side by side to a data file and reduced to times of falling
 * and of reaching silence. The cases, the columns and the returned figures are tied together by
 * their order.
 */
#include "Measurements.h"
#include "ReverbSettings.h"
#include "TestSignals.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double playSeconds = 2.0;
constexpr double watchSeconds = 30.0;
constexpr double windowSeconds = 0.05;
// Handed to levelEnvelope() as its floor; secondsToSilence() looks for this infinity, which no
// finite level, however low, can be mistaken for.
constexpr double silentDb = -std::numeric_limits<double>::infinity();

struct Case
{
    const char* title;
    double rate;
    bool freeze;
    ReverbSettings settings;
};

// The level envelope from the moment the input stops, when freeze engages.
std::vector<double> frozenTail (HostedPlugin& reverb, const Case& c)
{
    startWith (reverb, c.rate, c.settings);
    auto played = noise (playSeconds, c.rate, -20.0);
    play (reverb, played);

    // Freeze has to engage between the two calls of play(): after the noise has filled the reverb
    // and before any silence enters it.
    if (c.freeze)
        set (reverb, "freeze", "On");
    auto tail = silence (watchSeconds, c.rate);
    play (reverb, tail);
    // A window is 2400 samples at 48 kHz and 4800 at 96 kHz, so rows of both rates stand for the
    // same moments.
    return levelEnvelope (tail, 0, static_cast<size_t> (windowSeconds * c.rate), silentDb);
}

// Seconds until the envelope first falls `drop` dB below its first window.
double secondsToFall (const std::vector<double>& envelope, double drop)
{
    // With a first window at -20 dB and a drop of 40, the first window at -60 dB or below counts;
    // at index 100 that is 5 seconds.
    for (size_t i = 0; i < envelope.size(); ++i)
        if (envelope[i] <= envelope.front() - drop)
            return static_cast<double> (i) * windowSeconds;
    // Here 30 means that the level did not fall that far while it was watched, not that it did so
    // at 30 seconds.
    return watchSeconds;
}

// Seconds until the output is exactly zero.
double secondsToSilence (const std::vector<double>& envelope)
{
    for (size_t i = 0; i < envelope.size(); ++i)
        if (std::isinf (envelope[i]))
            return static_cast<double> (i) * windowSeconds;
    return watchSeconds;
}
} // namespace

Figures measureFreeze (HostedPlugin& reverb, const juce::File& folder)
{
    const ReverbSettings wet { { "dry", "0" }, { "wet", "1" } };
    auto bright = wet;
    bright.emplace_back ("tone", "1");
    const Case cases[] = {
        { "freeze off", 48000.0, false, wet },
        { "freeze on", 48000.0, true, wet },
        { "freeze on, TONE 1", 48000.0, true, bright },
        { "freeze on, 96 kHz", 96000.0, true, wet },
    };

    std::vector<std::vector<double>> envelopes;
    for (const auto& c : cases)
        envelopes.push_back (frozenTail (reverb, c));

    juce::String data ("# wet level (dBFS RMS over 50 ms, NaN for silence) after the input stops at 0 s\n# seconds");
    for (const auto& c : cases)
        data << "  \"" << c.title << "\"";
    data << "\n";
    for (size_t i = 0; i < envelopes.front().size(); ++i)
    {
        data << juce::String (static_cast<double> (i) * windowSeconds, 2);
        for (const auto& envelope : envelopes)
            data << "  " << levelText (envelope[i]);
        data << "\n";
    }
    writeDataFile (folder, "freeze.dat", data);

    // The indices follow the order of cases above, so a case put in between shifts them.
    return { { "unfrozen_seconds_to_silence", secondsToSilence (envelopes[0]) },
             { "frozen_seconds_to_silence", secondsToSilence (envelopes[1]) },
             { "frozen_bright_seconds_to_silence", secondsToSilence (envelopes[2]) },
             { "frozen_96k_seconds_to_silence", secondsToSilence (envelopes[3]) },
             { "unfrozen_seconds_to_fall_40db", secondsToFall (envelopes[0], 40.0) },
             { "frozen_seconds_to_fall_20db", secondsToFall (envelopes[1], 20.0) },
             { "frozen_seconds_to_fall_40db", secondsToFall (envelopes[1], 40.0) },
             { "frozen_bright_seconds_to_fall_20db", secondsToFall (envelopes[2], 20.0) },
             { "frozen_96k_seconds_to_fall_20db", secondsToFall (envelopes[3], 20.0) } };
}
