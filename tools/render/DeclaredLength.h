#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// An audio file's header says how many frames follow, and the framework's
// readers believe it: past the real end of the data they return silence, as
// far as the header claims (a 444-byte WAV file can claim hours). These find
// how much audio a file really holds, so that a render stops there.

// The frames of an uncompressed file that are really there: the largest n, up
// to `declaredFrames`, for which frame n - 1 lies wholly inside the file.
// `frameIsInFile` is asked about O(log declaredFrames) frames, starting with
// the last declared one.
int64_t framesPresent (int64_t declaredFrames, const std::function<bool (int64_t frame)>& frameIsInFile);

// At most this many frames of any codec the tool reads fit in one byte of a
// compressed file: a FLAC frame of 65,535 constant samples takes about 16
// bytes, an Ogg page of 255 silent Vorbis packets about 540 bytes for up to
// a million frames.
constexpr int64_t mostFramesPerCompressedByte = 8192;

// Bytes before the format's own data: an ID3v2 tag, which some FLAC files
// begin with, or nothing. `head` is the file's first bytes (10 suffice).
int64_t id3v2TagLength (const uint8_t* head, size_t size);

// The total frame count a FLAC stream declares in its STREAMINFO block (36
// bits, 0 for "unknown"), and the bytes that declare "unknown" in its place.
struct FlacTotalField
{
    static constexpr size_t size = 5;

    int64_t offset = 0; // from the start of the stream ("fLaC")
    uint64_t frames = 0;
    std::array<uint8_t, size> unknownLength {};
};

// `stream` is the stream's first bytes ("fLaC", the block header and STREAMINFO:
// 42 bytes); nothing unless they are that.
std::optional<FlacTotalField> flacTotalField (const uint8_t* stream, size_t size);
