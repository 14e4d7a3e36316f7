/*
 * Measures how long the reverb takes to die away after a burst of noise, over a grid of sample
 * rates, SIZE and DECAY values. rt60() does one measurement from a fresh start;
 * measureDecayTimes() writes the grid to a data file and returns a few chosen cases as figures. A
 * case without a decay time is NaN in the table and is left out of the figures.
 */
#include "Measurements.h"
#include "ReverbSettings.h"
#include "TestSignals.h"

namespace
{
constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };
// Kept as text, since the same strings set the parameter and label the table.
constexpr const char* sizes[] = { "0.25", "0.5", "0.75", "1" };
// With three rates and four sizes this makes 108 renders for the table, each with a tail of up to
// 30 seconds, so another value here costs twelve more.
constexpr const char* decays[] = { "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9" };
// Long enough for the longest tail (about 8 s at 44.1 kHz) to reach the floor.
constexpr double longestTail = 30.0;
constexpr double excitationSeconds = 2.0;

std::optional<double> rt60 (HostedPlugin& reverb, double rate, const ReverbSettings& settings)
{
    startWith (reverb, rate, settings);
    const auto output = renderWithTail (reverb, noise (excitationSeconds, rate, -20.0), longestTail);
    // The decay is timed from the sample where the noise stops, 88200 at 44.1 kHz.
    return decayTime (output, static_cast<size_t> (excitationSeconds * rate), rate);
}
} // namespace

Figures measureDecayTimes (HostedPlugin& reverb, const juce::File& folder)
{
    Figures figures;
    juce::String data ("# RT60 in seconds against DECAY, one column per SIZE; one block per sample rate\n");
    for (const auto rate : rates)
    {
        data << "# rate " << rate << " Hz\n# decay";
        for (const auto* size : sizes)
            data << "  size=" << size;
        data << "\n";
        for (const auto* decay : decays)
        {
            data << decay;
            for (const auto* size : sizes)
            {
                // Wet alone, clean, and loud enough in the delay memory for a 25 dB decay.
                const auto seconds = rt60 (reverb, rate, { { "quality", "Clean 48k" }, { "dry", "0" }, { "wet", "1" },
                                                           { "pregain", "1" }, { "size", size }, { "time", decay } });
                data << "  " << (seconds ? juce::String (*seconds, 3) : juce::String ("NaN"));
            }
            data << "\n";
        }
        // The last row has ended its own line, so these leave two empty lines between the blocks
        // of two rates.
        data << "\n\n";

        // The plug-in as it opens, wet alone.
        if (const auto seconds = rt60 (reverb, rate, { { "dry", "0" } }))
            figures.emplace_back ("rt60_default_" + std::to_string (static_cast<int> (rate)), *seconds);
        // The longest tail, which DECAY's top tenth (0.9 to 0.999) leaves unchanged.
        for (const auto* decay : { "0.9", "0.999" })
            if (const auto seconds = rt60 (reverb, rate, { { "quality", "Clean 48k" }, { "dry", "0" }, { "wet", "1" },
                                                           { "pregain", "1" }, { "size", "1" }, { "time", decay } }))
                figures.emplace_back ("rt60_longest_" + std::string (decay) + "_" + std::to_string (static_cast<int> (rate)), *seconds);
    }
    writeDataFile (folder, "decay-times.dat", data);
    return figures;
}
