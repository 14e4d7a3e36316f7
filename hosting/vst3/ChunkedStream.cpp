#include "ChunkedStream.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

ChunkedStream::ChunkedStream (std::vector<char> initialBytes, std::size_t maxRead, std::optional<int64> size)
    : bytes (std::move (initialBytes)), maxBytesPerRead (maxRead), reportedSize (size)
{
}

tresult PLUGIN_API ChunkedStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    const auto available = bytes.size() - std::min (position, bytes.size());
    const auto count = std::min ({ available, static_cast<std::size_t> (std::max (numBytes, 0)), maxBytesPerRead });
    if (count > 0)
        std::memcpy (buffer, bytes.data() + position, count);
    position += count;
    if (numBytesRead != nullptr)
        *numBytesRead = static_cast<int32> (count);
    return kResultOk;
}

tresult PLUGIN_API ChunkedStream::write (void*, int32, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;
    return kResultFalse;
}

tresult PLUGIN_API ChunkedStream::seek (int64 pos, int32 mode, int64* result)
{
    return seekWithin (bytes.size(), position, pos, mode, result);
}

tresult PLUGIN_API ChunkedStream::tell (int64* pos)
{
    return tellPosition (position, pos);
}

tresult PLUGIN_API ChunkedStream::getStreamSize (int64& size)
{
    size = reportedSize.value_or (0);
    return kResultOk;
}

tresult PLUGIN_API ChunkedStream::setStreamSize (int64) { return kResultFalse; }

tresult PLUGIN_API ChunkedStream::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, IBStream::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        *obj = static_cast<IBStream*> (this);
    else if (reportedSize.has_value() && FUnknownPrivate::iidEqual (iid, ISizeableStream::iid))
        *obj = static_cast<ISizeableStream*> (this);
    else
    {
        *obj = nullptr;
        return kNoInterface;
    }

    addRef();
    return kResultOk;
}
