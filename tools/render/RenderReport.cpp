#include "RenderReport.h"

#include "OutputLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
std::string formatted (const char* format, double value)
{
    char text[64];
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
    const auto speed = facts.cpuSeconds > 0.0
                           ? formatted ("%.1fx real time", facts.seconds / facts.cpuSeconds)
                           : std::string ("too fast to time");

    return facts.outputName + ": " + formatted ("%.2f s", facts.seconds) + ", "
           + (facts.channels == 2 ? std::string ("stereo") : std::to_string (facts.channels) + " channels")
           + ", " + formatted ("%.0f Hz", facts.sampleRate) + ", " + format
           + "; peak " + levelText (facts.peak) + ", RMS " + levelText (facts.rms)
           + "; CPU " + formatted ("%.2f s", facts.cpuSeconds) + ", " + speed;
}

std::string progressBarText (double doneSeconds, double totalSeconds, int width)
{
    const auto fraction = totalSeconds > 0.0 ? std::clamp (doneSeconds / totalSeconds, 0.0, 1.0) : 1.0;
    const auto filled = static_cast<int> (fraction * width);
    return "[" + std::string (static_cast<size_t> (filled), '#')
           + std::string (static_cast<size_t> (width - filled), '-') + "] "
           + formatted ("%3.0f%%", fraction * 100.0) + " " + formatted ("%.1f", doneSeconds) + " / "
           + formatted ("%.1f s", totalSeconds);
}
