#pragma once

#include <string>
#include <vector>

// How a hosted parameter introduces itself. Host formats differ: VST3 reports a
// number (a hash of the plug-in's string identifier), LV2 a URI that ends in it.
struct HostedParameterNames
{
    std::string hostId;
    std::string name;
};

// The number a VST3 host sees for a parameter whose plug-in-side identifier is
// `identifier`: the framework's 31-bit string hash, printed in decimal.
std::string vst3ParameterIdFor (const std::string& identifier);

// True when `typed` names the parameter by identifier, in any host format's form.
bool answersToIdentifier (const HostedParameterNames& parameter, const std::string& typed);

// True when `typed` is the parameter's display name, ignoring case.
bool answersToName (const HostedParameterNames& parameter, const std::string& typed);

// The identifier to show for a parameter: one of `knownIdentifiers` when it
// answers to one, otherwise the last segment of a URI, otherwise the host's id.
std::string identifierToShow (const HostedParameterNames& parameter,
                              const std::vector<std::string>& knownIdentifiers);
