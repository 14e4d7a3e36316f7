#pragma once

// A host's state stream as careless hosts make them: it hands over at most a few
// bytes per read call (which IBStream allows) and may report a size other than
// what it holds, or no size at all.

#include "HostReadStream.h"

#include <vector>

class ChunkedStream : public HostReadStream
{
public:
    // reportedSize empty: the stream does not offer ISizeableStream.
    ChunkedStream (std::vector<char> bytes, std::size_t maxBytesPerRead, std::optional<Steinberg::int64> reportedSize);

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;

private:
    std::vector<char> bytes;
    std::size_t maxBytesPerRead;
};
