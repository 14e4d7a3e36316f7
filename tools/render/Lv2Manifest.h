#pragma once

#include <string>
#include <vector>

// The URIs of the plug-ins an LV2 bundle's manifest.ttl describes: the subjects
// typed lv2:Plugin, in the order they appear.
std::vector<std::string> lv2PluginUris (const std::string& manifest);
