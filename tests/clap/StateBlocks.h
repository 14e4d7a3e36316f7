#pragma once

// The processor's own saved state, which both modules write the same way: the
// framework's block of a magic number, the XML text's length (both 32-bit
// little-endian), the text and a closing zero. The VST3 module's state is this block
// followed by the framework's private-data trailer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The processor's block at the start of a state, or nothing when there is none.
inline std::vector<char> processorBlockOf (const std::vector<char>& state)
{
    if (state.size() < 9)
        return {};
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= std::uint32_t (static_cast<unsigned char> (state[std::size_t (4 + i)])) << (8 * i);
    const auto blockSize = std::uint64_t (length) + 9;
    if (blockSize > state.size())
        return {};
    return { state.begin(), state.begin() + static_cast<std::ptrdiff_t> (blockSize) };
}

// A block of the processor's layout around any text, sound or damaged.
inline std::vector<char> stateBlockAround (const std::string& text, std::uint32_t declaredLength)
{
    std::vector<char> block = { 0x56, 0x43, 0x32, 0x21 };
    for (int shift = 0; shift < 32; shift += 8)
        block.push_back (static_cast<char> (declaredLength >> shift));
    block.insert (block.end(), text.begin(), text.end());
    block.push_back (0);
    return block;
}

inline std::vector<char> stateBlockAround (const std::string& text)
{
    return stateBlockAround (text, static_cast<std::uint32_t> (text.size()));
}
