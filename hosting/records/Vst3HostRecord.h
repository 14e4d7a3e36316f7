#pragma once

// What the framework's VST3 host keeps as a module's state (its getStateInformation):
// an XML block framed as the module's own state is (plugin/formats/StateLayout.h)
// around
//   <?xml version="1.0" encoding="UTF-8"?> <VST3PluginState><IComponent>…</IComponent><IEditController>…</IEditController></VST3PluginState>
// where each child holds the state that part of the module wrote, in the framework's
// text form of bytes (MemoryBlockText.h), and either may be missing.
//
// velunor-render keeps states this way. A file is read here, strictly, and the host
// is handed only a record written afresh from what was read, never the file itself.
// Plain C++.

#include <cstddef>
#include <optional>
#include <vector>

namespace velunor::records
{
struct Vst3HostRecord
{
    std::vector<char> componentState;
    std::optional<std::vector<char>> controllerState;
};

// No module state a host keeps comes near this.
constexpr std::size_t largestVst3HostRecordBytes = 64 * 1024 * 1024;

// The record, or nothing unless the bytes are exactly such a block: the framing, the
// root with an IComponent child and at most an IEditController child besides, each
// once, no attributes, nothing but their encoded text, which decodes exactly.
std::optional<Vst3HostRecord> readVst3HostRecord (const void* bytes, std::size_t size);

std::vector<char> writeVst3HostRecord (const Vst3HostRecord& record);
} // namespace velunor::records
