/*
 * Sweeps noise from -100 to 0 dBFS in 5 dB steps through the eight pairings of character and gain,
 * and tabulates the output level of each. One row is built per input level, while a map keeps the
 * first input that gave any output. The table goes to the data file and the map becomes the
 * returned figures.
 */
#include "Measurements.h"
#include "ReverbSettings.h"
#include "TestSignals.h"

#include <limits>
#include <map>

namespace
{
constexpr double rate = 48000.0;
constexpr const char* characters[] = { "Clean 48k", "Cold Digital", "Sunny Tape", "Scorched Cassette" };
constexpr const char* gains[] = { "0.2", "1" };
// Exact zero has no level.
constexpr double silentDb = -std::numeric_limits<double>::infinity();
} // namespace

Figures measureLevelFloor (HostedPlugin& reverb, const juce::File& folder)
{
    Figures figures;
    juce::String data ("# wet output level (dBFS RMS, NaN for silence) against input level (dBFS RMS)\n# input");
    for (const auto* character : characters)
        for (const auto* gain : gains)
            data << "  \"" << character << " gain " << gain << "\"";
    data << "\n";

    std::map<std::string, double> quietestHeard;
    for (int input = -100; input <= 0; input += 5)
    {
        data << input;
        // Same nesting as the heading loops above, so each level lands under its own column title.
        for (const auto* character : characters)
            for (const auto* gain : gains)
            {
                startWith (reverb, rate, { { "quality", character }, { "pregain", gain }, { "dry", "0" } });
                auto audio = noise (1.5, rate, input);
                // Measured from frame 24000 to 72000 with minus infinity as the floor, which
                // levelText turns into a NaN gap.
                play (reverb, audio);
                // The second half, once the tail has built up.
                const auto level = rmsDecibels (audio, static_cast<size_t> (0.5 * rate), audio.frames(), silentDb);
                data << "  " << levelText (level);

                const auto key = juce::String (character).toLowerCase().replaceCharacter (' ', '_').toStdString()
                                 + "_gain_" + gain;
                // Inputs rise, so the first audible one is the quietest and later ones must not
                // replace it. A pairing that stays silent throughout gets no figure.
                if (level > silentDb && quietestHeard.count (key) == 0)
                    quietestHeard[key] = input;
            }
        data << "\n";
    }
    writeDataFile (folder, "level-floor.dat", data);

    for (const auto& [key, input] : quietestHeard)
        figures.emplace_back ("quietest_input_heard_" + key, input);
    return figures;
}
