#pragma once

// The byte layouts of the states the module hands its hosts, which are the framework's.
//
// The processor's own state (copyXmlToBinary): the magic number 0x21324356 and the
// text's byte length n, both 32-bit little-endian, then n bytes of XML text in UTF-8
// and a closing zero byte.
//
// The VST3 module's component state: the processor's state, then the framework's
// private data: an empty 64-bit word, the private data itself (a binary value tree
// named "JUCEPrivateData" holding the bypass switch), its byte length as a 64-bit
// little-endian word, and the tag "JUCEPrivateData" without a closing zero. The
// module reads back private data of exactly the shape the wrapper writes
// (privateDataFor) and refuses any other.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velunor::state
{
constexpr std::uint32_t processorStateMagic = 0x21324356;
constexpr std::size_t processorStateHeaderBytes = 8;

constexpr std::string_view privateDataTag = "JUCEPrivateData";

inline void appendLittleEndian (std::vector<char>& bytes, std::uint64_t value, std::size_t byteCount)
{
    for (std::size_t i = 0; i < byteCount; ++i)
        bytes.push_back (static_cast<char> ((value >> (8 * i)) & 0xff));
}

inline std::uint32_t readLittleEndian32 (const unsigned char* bytes)
{
    return std::uint32_t (bytes[0]) | (std::uint32_t (bytes[1]) << 8) | (std::uint32_t (bytes[2]) << 16)
         | (std::uint32_t (bytes[3]) << 24);
}

// A processor state block around any text, sound or not (its stored length is the
// text's), for writing states and for feeding readers damaged ones.
inline std::vector<char> processorStateAround (std::string_view text)
{
    std::vector<char> block;
    block.reserve (processorStateHeaderBytes + text.size() + 1);
    appendLittleEndian (block, processorStateMagic, 4);
    appendLittleEndian (block, static_cast<std::uint32_t> (text.size()), 4);
    block.insert (block.end(), text.begin(), text.end());
    block.push_back (0);
    return block;
}

// The private data as the wrapper writes it (ValueTree::writeToStream): the tree's
// type, zero-terminated; its property count as a compressed int (a byte count, then
// the bytes, little-endian); the property "Bypass", zero-terminated, and its value (a
// compressed int 1, then the marker of true, 2, or false, 3); no children (0).
inline std::vector<char> privateDataFor (bool bypassed)
{
    const char rest[] = { 0, 1, 1, 'B', 'y', 'p', 'a', 's', 's', 0, 1, 1, static_cast<char> (bypassed ? 2 : 3), 0 };
    std::string bytes (privateDataTag);
    bytes.append (rest, sizeof (rest));
    return { bytes.begin(), bytes.end() };
}

// A component state: the processor's state followed by the private-data trailer
// around the given private data (a binary value tree, or any bytes).
inline std::vector<char> componentStateAround (const std::vector<char>& processorState,
                                               const std::vector<char>& privateData)
{
    auto state = processorState;
    appendLittleEndian (state, 0, 8);
    state.insert (state.end(), privateData.begin(), privateData.end());
    appendLittleEndian (state, privateData.size(), 8);
    state.insert (state.end(), privateDataTag.begin(), privateDataTag.end());
    return state;
}
} // namespace velunor::state
