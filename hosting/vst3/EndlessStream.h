#pragma once

// A host's state stream that never ends: it hands over the given bytes, then the byte
// 'x' for as long as it is read, and may report any size or none. It counts what it
// delivered, so that a check can see where the reader stopped.

#include "HostObjects.h"

#include <optional>
#include <vector>

#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class EndlessStream : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    EndlessStream (std::vector<char> start, std::optional<Steinberg::int64> reportedSize);

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;
    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64 size) override;
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    VELUNOR_HOST_REFCOUNT

    // The most bytes read from it between two seeks to its start.
    std::size_t mostDelivered() const { return most; }

private:
    std::vector<char> start;
    std::optional<Steinberg::int64> reportedSize;
    std::size_t position = 0, most = 0;
};

#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#endif
