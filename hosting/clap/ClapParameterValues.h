#pragma once

// How the CLAP module's parameter values relate to the positions (0..1) the VST3
// module shows: a continuous parameter's value is its position; a stepped one counts
// its steps from min to max.

#include <clap/clap.h>

#include <cmath>
#include <cstdint>
#include <string>

inline bool isStepped (const clap_param_info& info) { return (info.flags & CLAP_PARAM_IS_STEPPED) != 0; }

inline double clapValueAt (const clap_param_info& info, double position)
{
    const auto value = info.min_value + position * (info.max_value - info.min_value);
    return isStepped (info) ? std::round (value) : value;
}

inline double positionOf (const clap_param_info& info, double value)
{
    return (value - info.min_value) / (info.max_value - info.min_value);
}

// The CLAP identifier the module gives a parameter: the 32-bit hash of its string ID
// (the VST3 module clears the top bit of the same hash).
inline clap_id clapParameterId (const std::string& identifier)
{
    std::uint32_t hash = 0;
    for (const auto c : identifier)
        hash = hash * 31u + static_cast<std::uint32_t> (static_cast<unsigned char> (c));
    return hash;
}
