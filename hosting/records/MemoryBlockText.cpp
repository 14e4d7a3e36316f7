/*
 * Turns bytes into a counted six-bit text and back. Both directions share the alphabet and the
 * length rule, so decoding can insist on the encoder's exact form, and a text that decodes also
 * encodes to itself again.
 */
#include "MemoryBlockText.h"

#include <array>
#include <cstdint>

namespace velunor::records
{
namespace
{
constexpr std::string_view alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

constexpr std::array<std::int8_t, 256> makeDecodingTable()
{
    // -1 marks a character outside the alphabet; the others get their index, so '.' is 0 and 'A'
    // is 1.
    std::array<std::int8_t, 256> table {};
    for (auto& entry : table)
        entry = -1;
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char> (alphabet[i])] = static_cast<std::int8_t> (i);
    return table;
}

constexpr auto decodingTable = makeDecodingTable();

// Rounds up to whole characters: 1 byte needs 2, 3 bytes need 4, none need 0.
std::size_t charactersFor (std::size_t byteCount) { return (byteCount * 8 + 5) / 6; }
} // namespace

std::string encodeMemoryBlockText (const std::vector<char>& bytes)
{
    std::string text = std::to_string (bytes.size()) + '.';
    const auto characters = charactersFor (bytes.size());
    text.reserve (text.size() + characters);

    for (std::size_t i = 0; i < characters; ++i)
    {
        // Six bits from bit 6i on, least significant first, across at most two bytes.
        const auto bit = i * 6;
        const auto byte = bit / 8;
        const auto shift = bit % 8;
        unsigned value = static_cast<unsigned char> (bytes[byte]) >> shift;
        // Shifts are 0, 2, 4 or 6, and up to 2 the six bits lie within one byte. The byte 0xff
        // gives 63 and then 3, so its text is "1.+C".
        if (shift > 2 && byte + 1 < bytes.size())
            value |= static_cast<unsigned> (static_cast<unsigned char> (bytes[byte + 1])) << (8 - shift);
        text += alphabet[value & 0x3f];
    }
    return text;
}

std::optional<std::vector<char>> decodeMemoryBlockText (std::string_view text, std::size_t maxBytes)
{
    // The first dot ends the count; later ones are characters of value 0.
    const auto dot = text.find ('.');
    // One to ten digits: "0." passes, "00." does not.
    if (dot == std::string_view::npos || dot == 0 || dot > 10 || (dot > 1 && text.front() == '0'))
        return std::nullopt;

    std::size_t byteCount = 0;
    for (std::size_t i = 0; i < dot; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        byteCount = byteCount * 10 + static_cast<std::size_t> (text[i] - '0');
    }

    const auto characters = text.substr (dot + 1);
    // Both tests come before the allocation, so a large count with too little text behind it
    // reserves nothing.
    if (byteCount > maxBytes || characters.size() != charactersFor (byteCount))
        return std::nullopt;

    std::vector<char> bytes (byteCount, 0);
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        const auto value = decodingTable[static_cast<unsigned char> (characters[i])];
        if (value < 0)
            return std::nullopt;

        const auto bit = i * 6;
        const auto byte = bit / 8;
        const auto shift = bit % 8;
        // The low eight bits belong to this byte and the rest to the next: 63 shifted by 6 is
        // 0xfc0, which gives 0xc0 here and 0x0f there.
        const auto bits = static_cast<unsigned> (value) << shift;
        bytes[byte] = static_cast<char> (static_cast<unsigned char> (bytes[byte]) | (bits & 0xff));

        const auto spill = bits >> 8;
        if (byte + 1 < byteCount)
            bytes[byte + 1] = static_cast<char> (static_cast<unsigned char> (bytes[byte + 1]) | spill);
        else if (spill != 0)
            return std::nullopt; // bits past the end: not what the encoder writes
    }
    return bytes;
}
} // namespace velunor::records
