#pragma once

// The VST3 identifier the module gives a parameter: a 31-bit hash of its string ID.
// Hosts learn it from the controller; tests compute it to address a parameter directly.

#include "pluginterfaces/base/ftypes.h"

#include <string>

inline Steinberg::uint32 hashedParameterId (const std::string& identifier)
{
    Steinberg::uint32 hash = 0;
    for (const auto c : identifier)
        hash = hash * 31u + static_cast<Steinberg::uint32> (static_cast<Steinberg::uint8> (c));
    return hash & 0x7fffffffu;
}
