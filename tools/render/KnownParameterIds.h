#pragma once

#include "ParameterIds.h"

#include <string>
#include <vector>

// The product's parameter identifiers. VST3 hosts see only a hash of each, so
// this list is how the tool shows the names a user types.
inline std::vector<std::string> knownParameterIdentifiers()
{
    namespace ids = ParameterIds;
    return { ids::dry,       ids::wet,    ids::size,    ids::time,   ids::predelay, ids::tone,
             ids::diffusion, ids::lowcut, ids::pregain, ids::freeze, ids::mod,      ids::quality };
}
