#pragma once

// What the framework's LV2 host keeps as a module's state (its getStateInformation,
// lilv's state as Turtle text):
//
//   <SUBJECT>
//   	a pset:Preset ;
//   	lv2:appliesTo <PLUGIN> ;
//   	lv2:port [
//   		lv2:symbol "enabled" ;
//   		pset:value 1.0
//   	] , [ ... ] ;
//   	state:state [
//   		<KEY> "VALUE"
//   	] .
//
// velunor-render keeps states this way. A file is read here, strictly, and the host
// is handed only text written afresh from what was read, never the file itself. The
// reader takes exactly this shape, in lilv's layout or any other spacing: no prefix
// declarations, comments, escapes or other terms; port values are plain decimal
// numbers, state values plain strings of printable ASCII (as the framework's LV2
// client keeps its state). Plain C++.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velunor::records
{
struct Lv2HostRecord
{
    struct PortValue
    {
        std::string symbol;
        std::string value; // a decimal number as written
    };

    struct StateProperty
    {
        std::string key; // an IRI
        std::string value;
    };

    std::string subject; // an IRI
    std::string pluginUri;
    std::vector<PortValue> ports;
    std::vector<StateProperty> state;
};

constexpr std::size_t largestLv2HostRecordBytes = 64 * 1024 * 1024;

std::optional<Lv2HostRecord> readLv2HostRecord (std::string_view text);

// In lilv's layout, so that a record read and written again is the file it came from.
std::string writeLv2HostRecord (const Lv2HostRecord& record);
} // namespace velunor::records
