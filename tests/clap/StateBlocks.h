#pragma once

// The processor's own saved state in the states the two modules hand their hosts
// (plugin/formats/StateLayout.h): the CLAP module's state is that block alone, the
// VST3 module's is that block followed by the framework's private data.

#include "StateLayout.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The processor's block at the start of a state, or nothing when there is none.
inline std::vector<char> processorStateOf (const std::vector<char>& state)
{
    using namespace velunor::state;
    if (state.size() < processorStateHeaderBytes)
        return {};
    const auto length = readLittleEndian32 (reinterpret_cast<const unsigned char*> (state.data()) + 4);
    const auto blockSize = std::uint64_t (length) + processorStateHeaderBytes + 1;
    if (blockSize > state.size())
        return {};
    return { state.begin(), state.begin() + static_cast<std::ptrdiff_t> (blockSize) };
}

// A processor block around the text whose stored length says something else.
inline std::vector<char> processorStateDeclaring (std::string_view text, std::uint32_t storedLength)
{
    auto block = velunor::state::processorStateAround (text);
    block.erase (block.begin() + 4, block.begin() + 8);
    std::vector<char> length;
    velunor::state::appendLittleEndian (length, storedLength, 4);
    block.insert (block.begin() + 4, length.begin(), length.end());
    return block;
}
