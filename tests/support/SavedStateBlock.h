#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

// `piece` written `count` times over: large, deep or repetitive state text.
inline std::string repeated (const std::string& piece, std::size_t count)
{
    std::string result;
    result.reserve (piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        result += piece;
    return result;
}

// A block in the layout the plug-in saves its state in (the framework's binary XML
// header: magic number, text length, the text, a closing zero) around any text,
// valid XML or not, for feeding the state reader sound and damaged states.
inline juce::MemoryBlock savedStateBlockAround (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (text.size()));
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}
