/*
 * Turns the bytes of a Windows version resource into a tree of nodes and looks up values in it.
 * parseVersionResource starts a recursive walk at offset 0, in which each node's own length bounds
 * its children, and one malformed node makes the whole parse fail. Nodes hold copies of their keys
 * and values, so the tree does not need the buffer afterwards.
 */
#include "VersionResource.h"

namespace
{
std::uint16_t read16 (const std::uint8_t* at)
{
    return static_cast<std::uint16_t> (at[0] | (at[1] << 8));
}

std::uint32_t read32 (const std::uint8_t* at)
{
    return static_cast<std::uint32_t> (read16 (at)) | (static_cast<std::uint32_t> (read16 (at + 2)) << 16);
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8. Offsets count from the start of the
// resource, not of the node.
std::size_t alignTo32Bits (std::size_t offset)
{
    return (offset + 3) & ~std::size_t (3);
}

// Node layout: length, value length, type (1 text, 0 binary), zero-terminated 16-bit
// key, padding, value (text lengths count 16-bit units), padding, children.
std::optional<VersionNode> parseNode (const std::uint8_t* base, std::size_t begin, std::size_t limit)
{
    if (begin + 6 > limit)
        return std::nullopt;

    const std::size_t length = read16 (base + begin);
    const std::size_t valueLength = read16 (base + begin + 2);
    const auto type = read16 (base + begin + 4);
    const auto end = begin + length;
    // A length below the 6 header bytes is refused, which also guarantees that the loop over the
    // children moves forward.
    if (length < 6 || end > limit || type > 1)
        return std::nullopt;

    VersionNode node;
    node.isText = type == 1;

    auto offset = begin + 6;
    for (;; offset += 2)
    {
        if (offset + 2 > end)
            return std::nullopt;
        const auto unit = read16 (base + offset);
        if (unit == 0)
            break;
        node.key += static_cast<char> (unit);
    }

    offset = alignTo32Bits (offset + 2);
    // A text value of 8 units takes 16 bytes, a binary one of 8 takes 8.
    const auto valueBytes = node.isText ? valueLength * 2 : valueLength;
    if (offset + valueBytes > end)
        return std::nullopt;
    node.value.assign (base + offset, base + offset + valueBytes);

    for (offset = alignTo32Bits (offset + valueBytes); offset < end; )
    {
        auto child = parseNode (base, offset, end);
        if (! child)
            return std::nullopt;
        // parseNode returns no size, so the child's length is read again from its first two bytes.
        offset = alignTo32Bits (offset + read16 (base + offset));
        node.children.push_back (std::move (*child));
    }

    return node;
}
} // namespace

std::string VersionNode::text() const
{
    std::string result;
    for (std::size_t i = 0; i + 1 < value.size(); i += 2)
    {
        const auto unit = read16 (value.data() + i);
        if (unit == 0)
            break;
        result += static_cast<char> (unit);
    }
    return result;
}

// The pointer refers into children and is valid only while this node is alive and unchanged.
const VersionNode* VersionNode::child (const std::string& childKey) const
{
    for (const auto& candidate : children)
        if (candidate.key == childKey)
            return &candidate;
    return nullptr;
}

std::optional<VersionNode> parseVersionResource (const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr)
        return std::nullopt;
    return parseNode (data, 0, size);
}

std::optional<FixedFileInfo> readFixedFileInfo (const VersionNode& root)
{
    // The fixed information is exactly 13 fields of 32 bits, 52 bytes; another size is refused.
    if (root.isText || root.value.size() != 13 * sizeof (std::uint32_t))
        return std::nullopt;

    std::uint32_t fields[13];
    for (std::size_t i = 0; i < 13; ++i)
        fields[i] = read32 (root.value.data() + 4 * i);

    return FixedFileInfo { fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6],
                           fields[7], fields[8], fields[9], fields[10], fields[11], fields[12] };
}
