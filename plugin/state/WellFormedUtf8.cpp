/*
 * Checks bytes in one forward pass: each round reads a lead byte, derives from it the sequence
 * length and the range allowed for the second byte, checks the remaining bytes and steps past the
 * whole sequence. The first byte that does not fit ends the check with false, and empty input is
 * accepted.
 */
#include "WellFormedUtf8.h"

#include <cstdint>

bool isWellFormedUtf8 (std::string_view bytes) noexcept
{
    const auto size = bytes.size();
    const auto byteAt = [&] (size_t index) { return static_cast<std::uint8_t> (bytes[index]); };

    for (size_t i = 0; i < size;)
    {
        const auto lead = byteAt (i);

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The lead byte fixes the length and the range the second byte may take;
        // the narrower ranges exclude overlong forms, surrogates and values past U+10FFFF.
        size_t length = 0;
        std::uint8_t secondLow = 0x80, secondHigh = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            if (lead == 0xe0)
                secondLow = 0xa0;
            else if (lead == 0xed)
                secondHigh = 0x9f;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            if (lead == 0xf0)
                secondLow = 0x90;
            else if (lead == 0xf4)
                secondHigh = 0x8f;
        }
        else
            return false;

        // Must precede the reads below. Since i < size the subtraction cannot wrap; a text ending
        // in E2 82 has 2 bytes left for a length of 3 and is refused.
        if (size - i < length)
            return false;

        const auto second = byteAt (i + 1);
        if (second < secondLow || second > secondHigh)
            return false;

        for (size_t k = 2; k < length; ++k)
            if ((byteAt (i + k) & 0xc0) != 0x80)
                return false;

        i += length;
    }

    return true;
}
