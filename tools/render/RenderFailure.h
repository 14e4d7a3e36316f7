#pragma once

#include <stdexcept>
#include <string>

// The exit codes, one per kind of trouble, so that scripts can tell them apart.
enum class ExitCode : int
{
    done = 0,
    unexpected = 1,
    commandLine = 2, // options, parameter identifiers and values
    input = 3,       // the input audio file, or a state or preset file to load
    module = 4,      // the plug-in module does not load or cannot run stereo
    output = 5,      // the output, or a state or preset file, cannot be written
    interrupted = 130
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
