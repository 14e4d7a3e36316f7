#include "ChunkedStream.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

ChunkedStream::ChunkedStream (std::vector<char> initialBytes, std::size_t maxRead, std::optional<int64> size)
    : HostReadStream (size), bytes (std::move (initialBytes)), maxBytesPerRead (maxRead)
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

tresult PLUGIN_API ChunkedStream::seek (int64 pos, int32 mode, int64* result)
{
    return seekWithin (bytes.size(), position, pos, mode, result);
}
