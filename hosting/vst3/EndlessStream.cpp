#include "EndlessStream.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

EndlessStream::EndlessStream (std::vector<char> startBytes, std::optional<int64> size)
    : HostReadStream (size), start (std::move (startBytes))
{
}

tresult PLUGIN_API EndlessStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    const auto count = static_cast<std::size_t> (std::max (numBytes, 0));
    auto* out = static_cast<char*> (buffer);
    for (std::size_t i = 0; i < count; ++i, ++position)
        out[i] = position < start.size() ? start[position] : 'x';
    most = std::max (most, position);
    if (numBytesRead != nullptr)
        *numBytesRead = static_cast<int32> (count);
    return kResultOk;
}

tresult PLUGIN_API EndlessStream::seek (int64 pos, int32 mode, int64* result)
{
    // No end to seek from; from the start or from here, anywhere at or after the start.
    const auto target = mode == kIBSeekSet ? pos : mode == kIBSeekCur ? static_cast<int64> (position) + pos : -1;
    if (target < 0)
        return kResultFalse;
    position = static_cast<std::size_t> (target);
    if (result != nullptr)
        *result = target;
    return kResultOk;
}

