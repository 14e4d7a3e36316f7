#include "HostReadStream.h"

using namespace Steinberg;

tresult PLUGIN_API HostReadStream::write (void*, int32, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;
    return kResultFalse;
}

tresult PLUGIN_API HostReadStream::tell (int64* pos) { return tellPosition (position, pos); }

tresult PLUGIN_API HostReadStream::getStreamSize (int64& size)
{
    size = reportedSize.value_or (0);
    return kResultOk;
}

tresult PLUGIN_API HostReadStream::setStreamSize (int64) { return kResultFalse; }

tresult PLUGIN_API HostReadStream::queryInterface (const TUID iid, void** obj)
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
