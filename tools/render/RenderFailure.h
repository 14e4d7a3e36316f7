#pragma once

#include <stdexcept>
#include <string>

// The exit codes, one per kind of trouble, so that scripts can tell them apart. A
// run stopped by a signal exits with 128 + the signal's number (Interruption.h).
enum class ExitCode : int
{
    done = 0,
    unexpected = 1,  // out of memory, or a fault of the tool's own
    commandLine = 2, // options, parameter identifiers and values, outputs that are not regular files
    input = 3,       // the input audio file, or a state or preset file to load
    module = 4,      // the plug-in module does not load or cannot run stereo
    output = 5       // the output, or a state or preset file, cannot be written
};

// A render that cannot go on: the message is shown as one line.
class RenderFailure : public std::runtime_error
{
public:
    RenderFailure (ExitCode codeToExitWith, const std::string& message)
        : std::runtime_error (message), code (codeToExitWith)
    {
    }

    ExitCode code;
};

// A render stopped between two blocks by a request to stop.
struct RenderInterrupted
{
    int signalNumber;
};
