/*
 * Turns a class ID and state bytes into the bytes of a preset file and back, in memory only.
 * Writing follows the file's own order, so the list's offset, which the header holds, is filled in
 * once the chunks are down. Reading goes from the header to the list and from the list to the
 * chunks, and gives up with nothing at the first value that does not fit. The helpers build
 * numbers by shifting, so the byte order in the file does not depend on the machine's own.
 */
#include "Vst3PresetFormat.h"

#include <cstring>

namespace Vst3PresetFormat
{
namespace
{
constexpr std::size_t classIdSize = 32;
constexpr std::size_t headerSize = 4 + 4 + classIdSize + 8;
// The list's offset is the last field of the header: 48 - 8 = 40.
constexpr std::size_t listOffsetPosition = headerSize - 8;
constexpr std::size_t listEntrySize = 4 + 8 + 8;
constexpr std::int32_t formatVersion = 1;
// The SDK's reader stops at this many chunks; a longer list is not a preset it wrote.
constexpr std::uint32_t largestChunkCount = 128;

void append (Bytes& bytes, const char* text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        bytes.push_back (static_cast<std::uint8_t> (text[i]));
}

template <typename Number>
void appendLittleEndian (Bytes& bytes, Number value)
{
    auto bits = static_cast<std::uint64_t> (value);
    for (std::size_t i = 0; i < sizeof (Number); ++i, bits >>= 8)
        bytes.push_back (static_cast<std::uint8_t> (bits & 0xFFu));
}

// Overwrites bytes that are already there. The caller makes sure that `at + sizeof (Number)` is
// within the size, as nothing checks it here.
template <typename Number>
void storeLittleEndian (Bytes& bytes, std::size_t at, Number value)
{
    auto bits = static_cast<std::uint64_t> (value);
    for (std::size_t i = 0; i < sizeof (Number); ++i, bits >>= 8)
        bytes[at + i] = static_cast<std::uint8_t> (bits & 0xFFu);
}

// Reads `Number` at `at`, or nothing when it would run past the end.
template <typename Number>
std::optional<Number> loadLittleEndian (const Bytes& bytes, std::uint64_t at)
{
    // With `at` tested first the subtraction cannot wrap, whereas `at + sizeof (Number)` could for
    // an offset taken from a file.
    if (at > bytes.size() || bytes.size() - at < sizeof (Number))
        return std::nullopt;
    std::uint64_t bits = 0;
    // Starts at the last byte, the most significant one: the bytes 3A 00 become 0x003A, which is
    // 58.
    for (std::size_t i = sizeof (Number); i-- > 0;)
        bits = (bits << 8) | bytes[static_cast<std::size_t> (at) + i];
    return static_cast<Number> (bits);
}

bool hasTag (const Bytes& bytes, std::uint64_t at, const char* tag)
{
    return at <= bytes.size() && bytes.size() - at >= 4
           && std::memcmp (bytes.data() + at, tag, 4) == 0;
}

bool isHexDigit (std::uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
} // namespace

Bytes write (const Contents& contents)
{
    Bytes bytes;
    bytes.reserve (headerSize + contents.componentState.size() + contents.controllerState.value_or (Bytes {}).size()
                   + 8 + 2 * listEntrySize);
    append (bytes, "VST3", 4);
    appendLittleEndian (bytes, formatVersion);
    auto classId = contents.classId;
    // The header has room for exactly 32 characters, so a shorter ID is filled up with zeros and a
    // longer one is cut. `read` accepts hexadecimal digits only.
    classId.resize (classIdSize, '0');
    append (bytes, classId.data(), classIdSize);
    appendLittleEndian (bytes, std::int64_t { 0 }); // the list's offset, once known

    struct Chunk
    {
        const char* id;
        std::size_t offset, size;
    };
    std::vector<Chunk> chunks;
    const auto addChunk = [&bytes, &chunks] (const char* id, const Bytes& chunk)
    {
        // The size before the insert is the chunk's offset, so the entry is noted first.
        chunks.push_back ({ id, bytes.size(), chunk.size() });
        bytes.insert (bytes.end(), chunk.begin(), chunk.end());
    };
    addChunk ("Comp", contents.componentState);
    if (contents.controllerState)
        addChunk ("Cont", *contents.controllerState);

    const auto listOffset = bytes.size();
    // With a component state of 10 bytes and no controller state, "Comp" starts at 48, the list at
    // 58, and the file ends at 58 + 8 + 20 = 86.
    storeLittleEndian (bytes, listOffsetPosition, static_cast<std::int64_t> (listOffset));
    append (bytes, "List", 4);
    appendLittleEndian (bytes, static_cast<std::int32_t> (chunks.size()));
    for (const auto& chunk : chunks)
    {
        append (bytes, chunk.id, 4);
        appendLittleEndian (bytes, static_cast<std::int64_t> (chunk.offset));
        appendLittleEndian (bytes, static_cast<std::int64_t> (chunk.size));
    }
    return bytes;
}

std::optional<Contents> read (const Bytes& file)
{
    if (file.size() < headerSize || ! hasTag (file, 0, "VST3"))
        return std::nullopt;

    Contents contents;
    for (std::size_t i = 0; i < classIdSize; ++i)
    {
        const auto c = file[8 + i];
        if (! isHexDigit (c))
            return std::nullopt;
        contents.classId.push_back (static_cast<char> (c));
    }

    const auto listOffset = loadLittleEndian<std::int64_t> (file, listOffsetPosition);
    if (! listOffset || *listOffset < static_cast<std::int64_t> (headerSize)
        || ! hasTag (file, static_cast<std::uint64_t> (*listOffset), "List"))
        return std::nullopt;

    // At least 48 after the test above, so the conversion to unsigned keeps the value.
    const auto listStart = static_cast<std::uint64_t> (*listOffset);
    const auto count = loadLittleEndian<std::uint32_t> (file, listStart + 4);
    // The count was read from `listStart + 4`, so at least 8 bytes follow `listStart` and the
    // subtraction cannot wrap. Once this passes, every entry in the loop lies inside the file.
    if (! count || *count == 0 || *count > largestChunkCount
        || file.size() - listStart - 8 < std::uint64_t { *count } * listEntrySize)
        return std::nullopt;

    std::optional<Bytes> state, controllerState;
    for (std::uint64_t i = 0; i < *count; ++i)
    {
        const auto entry = listStart + 8 + i * listEntrySize;
        // Both are signed, so a negative value is seen as such below. The size is compared with
        // the room left before the list, because offset plus size could overflow. An empty chunk
        // may start right at the list.
        const auto offset = loadLittleEndian<std::int64_t> (file, entry + 4);
        const auto size = loadLittleEndian<std::int64_t> (file, entry + 12);
        // Every chunk lies between the header and the list.
        if (! offset || ! size || *offset < static_cast<std::int64_t> (headerSize) || *size < 0
            || *offset > *listOffset || *size > *listOffset - *offset)
            return std::nullopt;

        auto* slot = hasTag (file, entry, "Comp") ? &state : hasTag (file, entry, "Cont") ? &controllerState : nullptr;
        if (slot == nullptr)
            continue;
        if (slot->has_value())
            return std::nullopt; // two states of one part: which one would a host load?
        const auto begin = file.begin() + static_cast<std::ptrdiff_t> (*offset);
        slot->emplace (begin, begin + static_cast<std::ptrdiff_t> (*size));
    }

    if (! state)
        return std::nullopt;
    contents.componentState = std::move (*state);
    contents.controllerState = std::move (controllerState);
    return contents;
}
} // namespace Vst3PresetFormat
