/*
 * Matches what a user types against the ID a host reports, which may be the identifier itself, its
 * hash in decimal or a URI ending in it. Both directions rest on answersToIdentifier, so an
 * identifier that identifierToShow picks from the known list is also accepted when typed.
 */
#include "ParameterNaming.h"

#include "HashedParameterId.h"
#include "TextMatching.h"

std::string vst3ParameterIdFor (const std::string& identifier) { return std::to_string (hashedParameterId (identifier)); }

namespace
{
bool isUriSeparator (char c) { return c == ':' || c == '#' || c == '/'; }

// "urn:maker:plugin:time" ends in the segment "time"; "urn:maker:plugin:overtime" does not.
bool endsInSegment (const std::string& uri, const std::string& segment)
{
    // The URI must be strictly longer, so that a character exists before the segment to test as
    // separator.
    if (segment.empty() || uri.size() <= segment.size())
        return false;
    const auto start = uri.size() - segment.size();
    return uri.compare (start, segment.size(), segment) == 0 && isUriSeparator (uri[start - 1]);
}

std::string lastUriSegment (const std::string& id)
{
    // Searching from the end, "urn:maker:plugin:time" gives "time", and an ID without separators
    // is returned whole.
    for (auto i = id.size(); i > 0; --i)
        if (isUriSeparator (id[i - 1]))
            return id.substr (i);
    return id;
}
} // namespace

bool answersToIdentifier (const HostedParameterNames& parameter, const std::string& typed)
{
    return ! typed.empty()
           && (parameter.hostId == typed
               || parameter.hostId == vst3ParameterIdFor (typed)
               || endsInSegment (parameter.hostId, typed));
}

bool answersToName (const HostedParameterNames& parameter, const std::string& typed)
{
    return ! typed.empty() && equalIgnoringCase (parameter.name, typed);
}

std::string identifierToShow (const HostedParameterNames& parameter,
                              const std::vector<std::string>& knownIdentifiers)
{
    for (const auto& known : knownIdentifiers)
        if (answersToIdentifier (parameter, known))
            return known;

    const auto segment = lastUriSegment (parameter.hostId);
    // An ID ending in a separator has an empty last segment, so the whole ID is shown.
    return segment.empty() ? parameter.hostId : segment;
}
