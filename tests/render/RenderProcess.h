#pragma once

// velunor-render in a process of its own that a test can limit and signal.

#include "RenderToolSupport.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <sys/types.h>

class RenderProcess
{
public:
    struct Conditions
    {
        // RLIMIT_FSIZE: writes beyond this many bytes in one file fail (with
        // SIGXFSZ ignored, they fail as on a full disk instead of killing the tool).
        std::optional<uint64_t> largestFileBytes;
        // TMPDIR, where the tool keeps what it needs for a while.
        std::optional<juce::File> temporaryFolder;
    };

    // Starts velunor-render --quiet with `arguments`.
    explicit RenderProcess (const juce::StringArray& arguments, Conditions conditions = {});
    // Kills the process if it still runs.
    ~RenderProcess();

    void sendSignal (int signalNumber);
    pid_t processId() const { return pid; }

    // Waits for the process to end; fails the test and kills it if it takes
    // longer than `timeout`. The exit code is -1 when a signal ended it.
    ToolRun finish (std::chrono::milliseconds timeout);

    RenderProcess (const RenderProcess&) = delete;
    RenderProcess& operator= (const RenderProcess&) = delete;

private:
    void readOutput();

    pid_t pid = -1;
    int outputPipe = -1; // standard output and standard error
    std::string output;
};

// Runs velunor-render to the end under `conditions`.
ToolRun runRenderWithin (const RenderProcess::Conditions& conditions, const juce::StringArray& arguments);
