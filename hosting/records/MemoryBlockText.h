#pragma once

// The framework's text form of a block of bytes (MemoryBlock::toBase64Encoding), in
// which its hosts keep module states and its LV2 client its own state: the byte
// count in decimal, a dot, then the bytes six bits to a character, least significant
// bits first, from the alphabet ".A-Za-z0-9+". Plain C++.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velunor::records
{
std::string encodeMemoryBlockText (const std::vector<char>& bytes);

// The bytes, or nothing unless the text is exactly what the encoder writes for
// at most maxBytes bytes: a count without sign or leading zeros, one character per
// six bits and no more, only characters of the alphabet, unused bits zero.
std::optional<std::vector<char>> decodeMemoryBlockText (std::string_view text, std::size_t maxBytes);
} // namespace velunor::records
