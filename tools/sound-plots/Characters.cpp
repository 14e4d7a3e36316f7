/*
 * Plays the same 1 kHz sine through the reverb once for each quality setting and compares the wet
 * outputs. The recordings are kept in memory, then read three times: for averaged spectra, for a
 * short stretch of waveform, and for counts of how often and among how many values the samples
 * move. The first two go to data files in the folder, the counts are returned as figures.
 */
#include "Measurements.h"
#include "ReverbSettings.h"
#include "Spectrum.h"
#include "TestSignals.h"

#include <set>

namespace
{
constexpr double rate = 48000.0;
constexpr double frequency = 1000.0;
constexpr const char* characters[] = { "Clean 48k", "Cold Digital", "Sunny Tape", "Scorched Cassette" };
// 2 to the power of 13 is 8192 points, which puts the spectrum's bins 48000 / 8192, about 5.86 Hz,
// apart.
constexpr int fftOrder = 13;
constexpr double waveformStart = 2.0;
constexpr double waveformMilliseconds = 3.0;
} // namespace

Figures measureCharacters (HostedPlugin& reverb, const juce::File& folder)
{
    // Kept in the order of characters, on which the column titles and the figures' names rely.
    std::vector<Stereo> outputs;
    for (const auto* character : characters)
    {
        startWith (reverb, rate, { { "quality", character }, { "dry", "0" }, { "wet", "1" }, { "pregain", "0.5" },
                                   { "size", "0.5" }, { "time", "0.5" } });
        auto audio = sine (3.0, rate, frequency, -12.0);
        play (reverb, audio);
        outputs.push_back (std::move (audio));
    }

    // The steady part, after the first second.
    std::vector<std::vector<double>> spectra;
    for (const auto& output : outputs)
        spectra.push_back (averagedSpectrum ({ output.left.begin() + static_cast<std::ptrdiff_t> (rate), output.left.end() },
                                             fftOrder));

    juce::String spectraData ("# wet output spectrum (dB relative to a full-scale sine) for a 1 kHz sine\n# hertz");
    for (const auto* character : characters)
        spectraData << "  \"" << character << "\"";
    spectraData << "\n";
    const auto bandWidth = rate / static_cast<double> (1 << fftOrder);
    // Bin 0, the constant part, is left out, so the first row is at 5.86 Hz.
    for (size_t k = 1; k < spectra.front().size(); ++k)
    {
        spectraData << juce::String (static_cast<double> (k) * bandWidth, 2);
        for (const auto& spectrum : spectra)
            spectraData << "  " << levelText (spectrum[k]);
        spectraData << "\n";
    }
    writeDataFile (folder, "character-spectra.dat", spectraData);

    juce::String waveData ("# wet output, left channel, for a 1 kHz sine\n# milliseconds");
    for (const auto* character : characters)
        waveData << "  \"" << character << "\"";
    waveData << "\n";
    // The stretch starts at sample 96000 and runs for 144 samples, three periods of the sine, well
    // inside the three seconds played.
    const auto first = static_cast<size_t> (waveformStart * rate);
    const auto count = static_cast<size_t> (waveformMilliseconds * rate / 1000.0);
    for (size_t i = 0; i < count; ++i)
    {
        waveData << juce::String (static_cast<double> (i) * 1000.0 / rate, 4);
        for (const auto& output : outputs)
            waveData << "  " << juce::String (output.left[first + i], 6);
        waveData << "\n";
    }
    writeDataFile (folder, "character-waveforms.dat", waveData);

    // How often, and among how many values, each character's wet output moves in a second.
    Figures figures;
    for (size_t c = 0; c < outputs.size(); ++c)
    {
        // One second, from sample 48000 up to but not including 96000, so that the start of the
        // sound does not count.
        const auto begin = outputs[c].left.begin() + static_cast<std::ptrdiff_t> (rate);
        const auto end = begin + static_cast<std::ptrdiff_t> (rate);
        const std::set<float> values (begin, end);
        double changes = 0.0;
        // Each sample is compared with the one before it, exactly and without a tolerance; 48000
        // samples give at most 47999 changes.
        for (auto sample = begin + 1; sample != end; ++sample)
            changes += *sample != *(sample - 1) ? 1.0 : 0.0;

        // "Clean 48k" becomes clean_48k, to fit a figure's name.
        const auto name = juce::String (characters[c]).toLowerCase().replaceCharacter (' ', '_').toStdString();
        figures.emplace_back ("distinct_values_per_second_" + name, static_cast<double> (values.size()));
        figures.emplace_back ("changes_per_second_" + name, changes);
    }
    return figures;
}
