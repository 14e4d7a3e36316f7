#pragma once

// A component state saved by an earlier release (tests/host/states), and what a
// host's controller reported after restoring it with that release: the file
// NAME.values beside NAME.vst3state, one parameter a line, its VST3 ID and its
// normalised value ('#' starts a comment).

#include "pluginterfaces/vst/vsttypes.h"

#include <map>
#include <string>
#include <vector>

struct ReleaseState
{
    std::vector<char> state;
    std::map<Steinberg::Vst::ParamID, double> values;

    // Empty when either file cannot be read.
    static ReleaseState read (const std::string& statePath);
};

std::vector<char> readWholeFile (const std::string& path);
