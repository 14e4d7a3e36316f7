#pragma once

// Host-side objects a test host hands to a plug-in: the host application context,
// a memory stream for states, and parameter changes for a processed block.

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <atomic>
#include <cstddef>
#include <utility>
#include <deque>
#include <vector>

// Reference counting shared by the host objects, which live on the test's stack.
#define VELUNOR_HOST_REFCOUNT                                                      \
    Steinberg::uint32 PLUGIN_API addRef() override { return ++refCount; }          \
    Steinberg::uint32 PLUGIN_API release() override { return --refCount; }        \
    std::atomic<Steinberg::uint32> refCount { 1 };

// The SDK's interfaces have no virtual destructors by design: objects are released,
// never deleted through them.
#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class HostApplication : public Steinberg::Vst::IHostApplication
{
public:
    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** obj) override;
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    VELUNOR_HOST_REFCOUNT
};

// IBStream's seek and tell over `size` bytes read or written at `position`, for
// the streams below and their kin.
Steinberg::tresult seekWithin (std::size_t size, std::size_t& position, Steinberg::int64 pos, Steinberg::int32 mode,
                               Steinberg::int64* result);
Steinberg::tresult tellPosition (std::size_t position, Steinberg::int64* pos);

class MemoryStream : public Steinberg::IBStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream (std::vector<char> initialBytes) : bytes (std::move (initialBytes)) {}

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    VELUNOR_HOST_REFCOUNT

    std::vector<char> bytes;
    size_t position = 0;
};

class ParameterValueQueue : public Steinberg::Vst::IParamValueQueue
{
public:
    ParameterValueQueue (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) : paramId (id), normalised (value) {}

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return paramId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return 1; }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                            Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32&) override;
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    VELUNOR_HOST_REFCOUNT

private:
    Steinberg::Vst::ParamID paramId;
    Steinberg::Vst::ParamValue normalised;
};

// Each parameter changed once, at the first sample of the block.
class ParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    void set (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue normalised) { queues.emplace_back (id, normalised); }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32> (queues.size()); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&, Steinberg::int32&) override;
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    VELUNOR_HOST_REFCOUNT

private:
    std::deque<ParameterValueQueue> queues;
};

#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#endif
