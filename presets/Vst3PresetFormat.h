#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The VST3 preset file (.vstpreset): a 48-byte header ("VST3", format version 1,
// the audio module's class ID as 32 hexadecimal characters, the offset of the
// chunk list), the chunks themselves, and the chunk list at the end ("List", a
// count, then an ID, offset and size per chunk). All numbers are little-endian.
// The component state, what the audio module's getState writes, is the "Comp"
// chunk; hosts hand exactly those bytes back to the module's setState. The edit
// controller's own state, where a module keeps one, is the "Cont" chunk.
namespace Vst3PresetFormat
{
using Bytes = std::vector<std::uint8_t>;

// What a preset file holds that matters to the module.
struct Contents
{
    std::string classId; // 32 hexadecimal characters
    Bytes componentState;
    std::optional<Bytes> controllerState {};
};

// A preset file with the chunk "Comp", and "Cont" when there is a controller state.
Bytes write (const Contents& contents);

// The class ID and states of a preset file; nothing when the bytes are not a
// well-formed preset file with exactly one "Comp" chunk and at most one "Cont" chunk
// inside them. Other chunks are skipped.
std::optional<Contents> read (const Bytes& file);
} // namespace Vst3PresetFormat
