/*
 * Loads a saved component state as raw bytes and, from the text file beside it, the parameter
 * values expected of it, and hands back both or neither.
 */
#include "ReleaseState.h"

#include <fstream>
#include <iterator>
#include <sstream>

std::vector<char> readWholeFile (const std::string& path)
{
    std::ifstream file (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
}

ReleaseState ReleaseState::read (const std::string& statePath)
{
    ReleaseState release;
    release.state = readWholeFile (statePath);

    // The extension after the last dot is replaced: old.vst3state leads to old.values.
    const auto valuesText = readWholeFile (statePath.substr (0, statePath.rfind ('.')) + ".values");
    std::istringstream lines (std::string (valuesText.begin(), valuesText.end()));
    for (std::string line; std::getline (lines, line);)
    {
        Steinberg::Vst::ParamID id = 0;
        double value = 0;
        // A line that does not start with an ID and a number is skipped; a repeated ID keeps its
        // last value.
        if (! line.empty() && line[0] != '#' && std::istringstream (line) >> id >> value)
            release.values[id] = value;
    }

    if (release.state.empty() || release.values.empty())
        return {};
    return release;
}
