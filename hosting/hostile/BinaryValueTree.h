#pragma once

// The framework's binary value-tree form (ValueTree::writeToStream), in which the VST3
// wrapper keeps its private data (plugin/formats/StateLayout.h): trees of shapes the
// wrapper never writes, for the tests, fuzzer seeds and benchmarks to hand it.

#include <cstdint>
#include <string>
#include <vector>

namespace velunor::hostile
{
// A compressed int: its byte count, then its bytes, little-endian (0 is one byte, 0).
inline void appendCompressedInt (std::vector<char>& bytes, std::uint32_t value)
{
    std::vector<char> digits;
    for (; value != 0; value >>= 8)
        digits.push_back (static_cast<char> (value & 0xff));
    bytes.push_back (static_cast<char> (digits.size()));
    bytes.insert (bytes.end(), digits.begin(), digits.end());
}

inline void appendName (std::vector<char>& bytes, const std::string& name)
{
    bytes.insert (bytes.end(), name.begin(), name.end());
    bytes.push_back (0);
}

// `depth` trees, each the only child of the one before.
inline std::vector<char> nestedValueTrees (std::size_t depth)
{
    std::vector<char> bytes;
    for (std::size_t level = 0; level < depth; ++level)
    {
        appendName (bytes, "a");
        appendCompressedInt (bytes, 0);
        appendCompressedInt (bytes, level + 1 < depth ? 1u : 0u);
    }
    return bytes;
}

// One tree of the private data's type with `count` boolean properties p0, p1, ...
inline std::vector<char> valueTreeWithProperties (const std::string& type, std::size_t count)
{
    std::vector<char> bytes;
    appendName (bytes, type);
    appendCompressedInt (bytes, static_cast<std::uint32_t> (count));
    for (std::size_t i = 0; i < count; ++i)
    {
        appendName (bytes, "p" + std::to_string (i));
        appendCompressedInt (bytes, 1);
        bytes.push_back (2);
    }
    appendCompressedInt (bytes, 0);
    return bytes;
}
} // namespace velunor::hostile
