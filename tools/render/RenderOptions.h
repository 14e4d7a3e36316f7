#pragma once

#include "ParameterSetting.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>


// What one invocation of velunor-render asks for.
struct RenderOptions
{
    enum class Mode
    {
        render,
        listParameters,
        makeDemoInput,
        help
    };

    Mode mode = Mode::render;
    std::string inputPath;
    std::string outputPath; // the demo input's path in makeDemoInput mode
    std::string modulePath; // empty: the module built alongside the tool
    std::vector<ParameterSetting> settings;
    std::string stateToLoad;
    std::string stateToSave;
    std::string presetToLoad; // a .vstpreset file
    std::string presetToSave;
    std::optional<double> tailSeconds; // empty: the module's reported tail
    int blockSize = 512;
    int bitsPerSample = 32;
    bool quiet = false;
};

// A command line that cannot be run as typed.
class CommandLineError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name; throws CommandLineError.
RenderOptions parseRenderArguments (const std::vector<std::string>& arguments);

// The text printed by --help.
std::string renderUsage();
