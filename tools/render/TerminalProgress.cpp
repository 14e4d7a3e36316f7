#include "TerminalProgress.h"

#include "RenderReport.h"

#include <algorithm>
#include <cstdio>

#ifdef _WIN32
 #include <io.h>
 #define VELUNOR_ISATTY _isatty
 #define VELUNOR_FILENO _fileno
#else
 #include <unistd.h>
 #define VELUNOR_ISATTY isatty
 #define VELUNOR_FILENO fileno
#endif

namespace
{
constexpr int barWidth = 40;
// Often enough to look alive, rarely enough to cost nothing.
constexpr auto redrawInterval = std::chrono::milliseconds (100);
} // namespace

TerminalProgress::TerminalProgress (bool wanted, double totalSeconds)
    : shown (wanted && VELUNOR_ISATTY (VELUNOR_FILENO (stderr)) != 0),
      total (totalSeconds)
{
}

TerminalProgress::~TerminalProgress() { finish(); }

void TerminalProgress::update (double doneSeconds)
{
    if (! shown)
        return;

    const auto now = std::chrono::steady_clock::now();
    if (now - lastDrawn < redrawInterval)
        return;
    lastDrawn = now;

    // The total is an estimate: a tail that rings longer moves it on.
    total = std::max (total, doneSeconds);

    std::fprintf (stderr, "\r%s", progressBarText (doneSeconds, total, barWidth).c_str());
    std::fflush (stderr);
}

void TerminalProgress::finish()
{
    if (! shown)
        return;
    // Carriage return, then erase to the end of the line.
    std::fputs ("\r\033[K", stderr);
    std::fflush (stderr);
    shown = false;
}
