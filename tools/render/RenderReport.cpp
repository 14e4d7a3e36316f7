/*
 * Builds the texts that describe a render: the closing summary, the warning about a short input
 * and the progress bar. The functions only return text and leave showing it to their caller.
 * Measured values go through formatted(), whose format string fixes the decimals.
 */
#include "RenderReport.h"

#include "OutputLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
std::string formatted (const char* format, double value)
{
    // Longer text is cut to 127 characters; the format must take exactly one double.
    char text[128];
    std::snprintf (text, sizeof (text), format, value);
    return text;
}

std::string levelText (double amplitude)
{
    const auto decibels = decibelsFullScale (amplitude);
    return std::isfinite (decibels) ? formatted ("%.1f dBFS", decibels) : "-inf dBFS";
}
} // namespace

std::string summaryLine (const RenderFacts& facts)
{
    const auto format = facts.bitsPerSample == 32 ? std::string ("32-bit float")
                                                  : std::to_string (facts.bitsPerSample) + "-bit";
    // A very short run can measure as zero CPU time, which must not become a divisor. 60 s of
    // audio in 1.5 s of CPU gives "40.0x real time".
    const auto speed = facts.cpuSeconds > 0.0
                           ? formatted ("%.1fx real time", facts.seconds / facts.cpuSeconds)
                           : std::string ("too fast to time");
    const auto cut = facts.tailLimitSeconds
                         ? formatted (" (cut %.0f s after the input, the tail still above -120 dBFS)", *facts.tailLimitSeconds)
                         : std::string();
    const auto levels = "peak " + levelText (facts.peak) + ", RMS " + levelText (facts.rms);
    const auto sound = facts.nonFiniteSamples > 0
                           ? std::to_string (facts.nonFiniteSamples)
                                 + " samples are not finite numbers (NaN or infinity); the others have " + levels
                           : levels;

    return facts.outputName + ": " + formatted ("%.2f s", facts.seconds) + cut + ", "
           + (facts.channels == 2 ? std::string ("stereo") : std::to_string (facts.channels) + " channels")
           + ", " + formatted ("%.0f Hz", facts.sampleRate) + ", " + format + "; " + sound
           + "; CPU " + formatted ("%.2f s", facts.cpuSeconds) + ", " + speed;
}

std::optional<std::string> shortInputNotice (const InputLength& input)
{
    // An input that states no length has 0 declared frames, so it gets no notice.
    if (input.declaredFrames <= input.framesHeld)
        return std::nullopt;

    const auto length = [&] (int64_t frames)
    {
        return formatted ("%.3f s", static_cast<double> (frames) / input.sampleRate) + " (" + std::to_string (frames)
               + " frames)";
    };
    return input.inputName + ": its header declares " + length (input.declaredFrames)
           + ", but the audio in it ends after " + length (input.framesHeld) + "; rendering what is there";
}

std::string progressBarText (double doneSeconds, double totalSeconds, int width)
{
    // A total of zero cannot be a divisor, so the bar then shows as full; going past the total
    // stays at 100%.
    const auto fraction = totalSeconds > 0.0 ? std::clamp (doneSeconds / totalSeconds, 0.0, 1.0) : 1.0;
    // Rounding down keeps filled within width, which must not be negative. 30 of 40 s at width 10
    // gives 0.75, so 7 cells are filled and 3 are dashes.
    const auto filled = static_cast<int> (fraction * width);
    return "[" + std::string (static_cast<size_t> (filled), '#')
           + std::string (static_cast<size_t> (width - filled), '-') + "] "
           + formatted ("%3.0f%%", fraction * 100.0) + " " + formatted ("%.1f", doneSeconds) + " / "
           + formatted ("%.1f s", totalSeconds);
}
