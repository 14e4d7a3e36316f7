#include "Lv2Manifest.h"

#include <regex>

std::vector<std::string> lv2PluginUris (const std::string& manifest)
{
    // "<uri> a lv2:Plugin" in any of the spellings manifests use: the lv2 prefix
    // or the full class URI, "a" or rdf:type, with other classes listed after.
    static const std::regex pluginSubject (
        R"(<([^<>\s]+)>\s+(?:a|rdf:type|<http://www\.w3\.org/1999/02/22-rdf-syntax-ns#type>)\s+)"
        R"((?:lv2:Plugin|<http://lv2plug\.in/ns/lv2core#Plugin>)(?![\w-]))");

    std::vector<std::string> uris;
    for (std::sregex_iterator match (manifest.begin(), manifest.end(), pluginSubject), end; match != end; ++match)
        uris.push_back ((*match)[1].str());
    return uris;
}
