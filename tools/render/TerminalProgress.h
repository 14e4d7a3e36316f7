#pragma once

#include <chrono>

// A progress bar on standard error, drawn only while a person is watching: when
// standard error is a terminal and --quiet was not given.
class TerminalProgress
{
public:
    // `expectedSeconds`: how long the render is expected to be.
    TerminalProgress (bool wanted, double expectedSeconds);
    ~TerminalProgress();

    void update (double doneSeconds);

    // Clears the bar, leaving the line for the summary.
    void finish();

private:
    bool shown;
    double total;
    std::chrono::steady_clock::time_point lastDrawn {};
};
