#pragma once

// A host's state stream as careless hosts make them: it hands over at most a few
// bytes per read call (which IBStream allows) and may report a size other than
// what it holds, or no size at all.

#include "HostObjects.h"

#include <cstdint>
#include <optional>
#include <vector>

#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class ChunkedStream : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    // reportedSize empty: the stream does not offer ISizeableStream.
    ChunkedStream (std::vector<char> bytes, std::size_t maxBytesPerRead, std::optional<Steinberg::int64> reportedSize);

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;
    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64 size) override;
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    VELUNOR_HOST_REFCOUNT

private:
    std::vector<char> bytes;
    std::size_t position = 0;
    std::size_t maxBytesPerRead;
    std::optional<Steinberg::int64> reportedSize;
};

#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#endif
