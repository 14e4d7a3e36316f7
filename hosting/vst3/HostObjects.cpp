#include "HostObjects.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace
{
template <typename Interface>
tresult answerQuery (Interface* self, const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Interface::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        self->addRef();
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}
} // namespace

tresult PLUGIN_API HostApplication::getName (Vst::String128 name)
{
    const char* text = "Velunor test host";
    for (size_t i = 0; i <= std::strlen (text); ++i)
        name[i] = static_cast<Vst::TChar> (text[i]);
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance (TUID, TUID, void** obj)
{
    *obj = nullptr;
    return kResultFalse;
}

tresult PLUGIN_API HostApplication::queryInterface (const TUID iid, void** obj)
{
    return answerQuery<Vst::IHostApplication> (this, iid, obj);
}

tresult PLUGIN_API MemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    const auto available = bytes.size() - std::min (position, bytes.size());
    const auto count = std::min (available, static_cast<size_t> (std::max (numBytes, 0)));
    if (count > 0)
        std::memcpy (buffer, bytes.data() + position, count);
    position += count;
    if (numBytesRead != nullptr)
        *numBytesRead = static_cast<int32> (count);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    const auto count = static_cast<size_t> (std::max (numBytes, 0));
    if (bytes.size() < position + count)
        bytes.resize (position + count);
    std::memcpy (bytes.data() + position, buffer, count);
    position += count;
    if (numBytesWritten != nullptr)
        *numBytesWritten = static_cast<int32> (count);
    return kResultOk;
}

tresult seekWithin (std::size_t size, std::size_t& position, int64 pos, int32 mode, int64* result)
{
    int64 base = 0;
    if (mode == IBStream::kIBSeekCur)
        base = static_cast<int64> (position);
    else if (mode == IBStream::kIBSeekEnd)
        base = static_cast<int64> (size);

    const auto target = base + pos;
    if (target < 0)
        return kResultFalse;

    position = static_cast<std::size_t> (target);
    if (result != nullptr)
        *result = target;
    return kResultOk;
}

tresult tellPosition (std::size_t position, int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = static_cast<int64> (position);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek (int64 pos, int32 mode, int64* result)
{
    return seekWithin (bytes.size(), position, pos, mode, result);
}

tresult PLUGIN_API MemoryStream::tell (int64* pos)
{
    return tellPosition (position, pos);
}

tresult PLUGIN_API MemoryStream::queryInterface (const TUID iid, void** obj)
{
    return answerQuery<IBStream> (this, iid, obj);
}

tresult PLUGIN_API ParameterValueQueue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index != 0)
        return kResultFalse;
    sampleOffset = 0;
    value = normalised;
    return kResultOk;
}

tresult PLUGIN_API ParameterValueQueue::addPoint (int32, Vst::ParamValue, int32&) { return kResultFalse; }

tresult PLUGIN_API ParameterValueQueue::queryInterface (const TUID iid, void** obj)
{
    return answerQuery<Vst::IParamValueQueue> (this, iid, obj);
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
{
    if (index < 0 || static_cast<size_t> (index) >= queues.size())
        return nullptr;
    return &queues[static_cast<size_t> (index)];
}

Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const Vst::ParamID&, int32&) { return nullptr; }

tresult PLUGIN_API ParameterChanges::queryInterface (const TUID iid, void** obj)
{
    return answerQuery<Vst::IParameterChanges> (this, iid, obj);
}
