#pragma once

#include "HostedPlugin.h"
#include "ParameterSetting.h"

#include <string>
#include <vector>

// Sets each parameter named in `settings`, in order, from the text a user would
// type in a host. Throws RenderFailure (commandLine) for an identifier no
// parameter answers to, listing the valid ones, and for a value the parameter
// cannot read, listing the values it takes.
void applyParameterSettings (HostedPlugin& plugin, const std::vector<ParameterSetting>& settings);

// One line per parameter: identifier, name, range, default and current value.
std::string parameterTable (HostedPlugin& plugin);
