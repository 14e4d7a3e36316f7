#include "DeclaredLength.h"

#include <algorithm>
#include <cstring>

int64_t framesPresent (int64_t declaredFrames, const std::function<bool (int64_t)>& frameIsInFile)
{
    if (declaredFrames <= 0 || frameIsInFile (declaredFrames - 1))
        return std::max<int64_t> (declaredFrames, 0);

    // Frames 0 .. present - 1 are there, frame absent - 1 is not.
    int64_t present = 0;
    int64_t absent = declaredFrames;
    while (absent - present > 1)
    {
        const auto middle = present + (absent - present) / 2;
        if (frameIsInFile (middle - 1))
            present = middle;
        else
            absent = middle;
    }
    return present;
}

int64_t id3v2TagLength (const uint8_t* head, size_t size)
{
    constexpr size_t headerSize = 10;
    if (size < headerSize || std::memcmp (head, "ID3", 3) != 0)
        return 0;

    // The size is "synchsafe": seven bits per byte, the top bit always clear.
    int64_t bodySize = 0;
    for (size_t i = 6; i < headerSize; ++i)
    {
        if ((head[i] & 0x80) != 0)
            return 0;
        bodySize = (bodySize << 7) | head[i];
    }
    const bool hasFooter = (head[5] & 0x10) != 0;
    return static_cast<int64_t> (headerSize) + bodySize + (hasFooter ? static_cast<int64_t> (headerSize) : 0);
}

std::optional<FlacTotalField> flacTotalField (const uint8_t* stream, size_t size)
{
    // "fLaC", then a block header: a type byte (STREAMINFO is 0, with the top
    // bit set when it is the last block) and a 24-bit length of 34.
    constexpr size_t streamInfoStart = 8;
    constexpr size_t streamInfoSize = 34;
    if (size < streamInfoStart + streamInfoSize || std::memcmp (stream, "fLaC", 4) != 0
        || (stream[4] & 0x7f) != 0 || stream[5] != 0 || stream[6] != 0 || stream[7] != streamInfoSize)
        return std::nullopt;

    // Byte 13 of STREAMINFO holds the low bits of the sample size above the
    // total's top four bits; bytes 14 to 17 hold the rest of the total.
    FlacTotalField field;
    field.offset = streamInfoStart + 13;
    const auto* total = stream + field.offset;
    field.frames = static_cast<uint64_t> (total[0] & 0x0f);
    for (size_t i = 1; i < FlacTotalField::size; ++i)
        field.frames = (field.frames << 8) | total[i];
    field.unknownLength[0] = static_cast<uint8_t> (total[0] & 0xf0);
    return field;
}
