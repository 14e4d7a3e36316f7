#pragma once

// What the hosts' read-only state streams share: writing refused, a position, and a
// size they may report (through ISizeableStream) whatever they hold, or none at all.
// Each stream says how it is read and sought.

#include "HostObjects.h"

#include <optional>

#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class HostReadStream : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    // reportedSize empty: the stream does not offer ISizeableStream.
    explicit HostReadStream (std::optional<Steinberg::int64> size) : reportedSize (size) {}
    // The streams are made on the stack or owned by a check, and deleted as themselves.
    virtual ~HostReadStream() = default;

    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;
    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64 size) override;
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    VELUNOR_HOST_REFCOUNT

protected:
    std::size_t position = 0;

private:
    std::optional<Steinberg::int64> reportedSize;
};

#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#endif
