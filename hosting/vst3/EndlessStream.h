#pragma once

// A host's state stream that never ends: it hands over the given bytes, then the byte
// 'x' for as long as it is read, and may report any size or none. It counts what it
// delivered, so that a check can see where the reader stopped.

#include "HostReadStream.h"

#include <vector>

class EndlessStream : public HostReadStream
{
public:
    EndlessStream (std::vector<char> start, std::optional<Steinberg::int64> reportedSize);

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;

    // The most bytes read from it between two seeks to its start.
    std::size_t mostDelivered() const { return most; }

private:
    std::vector<char> start;
    std::size_t most = 0;
};
