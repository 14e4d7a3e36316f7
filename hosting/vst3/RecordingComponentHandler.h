#pragma once

// A component handler that writes down every call a plug-in makes to it, with the
// thread it came on and the host call into the plug-in, if any, that this thread was
// making at the time. A plug-in must not call back into the host from inside the
// host's own calls: hosts hold locks there, and a handler that takes the same lock
// again waits for ever.

#include "HostObjects.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class RecordingComponentHandler : public Steinberg::Vst::IComponentHandler,
                                  public Steinberg::Vst::IComponentHandler2,
                                  public Steinberg::Vst::IUnitHandler
{
public:
    struct Call
    {
        std::string name;               // "restartComponent", "performEdit", ...
        Steinberg::Vst::ParamID id = 0; // the parameter of an edit
        Steinberg::Vst::ParamValue value = 0;
        Steinberg::int32 flags = 0;     // restartComponent's flags
        std::string duringHostCall;     // the host call this thread was making, or empty
        bool onHostThread = false;      // made on the thread that created the handler
    };

    // Marks a call of the host into the plug-in as in progress on this thread for
    // as long as it lives; calls back on this thread meanwhile are re-entrant.
    class HostCall
    {
    public:
        explicit HostCall (const char* name);
        ~HostCall();

        HostCall (const HostCall&) = delete;
        HostCall& operator= (const HostCall&) = delete;

    private:
        const char* previous;
    };

    RecordingComponentHandler();

    std::vector<Call> calls() const;
    // The calls made from inside a host call on the same thread.
    std::vector<Call> reentrantCalls() const;
    // The flags of every restartComponent so far, combined.
    Steinberg::int32 restartFlags() const;
    void clear();

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

    Steinberg::tresult PLUGIN_API setDirty (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API requestOpenEditor (Steinberg::FIDString name) override;
    Steinberg::tresult PLUGIN_API startGroupEdit() override;
    Steinberg::tresult PLUGIN_API finishGroupEdit() override;

    Steinberg::tresult PLUGIN_API notifyUnitSelection (Steinberg::Vst::UnitID unitId) override;
    Steinberg::tresult PLUGIN_API notifyProgramListChange (Steinberg::Vst::ProgramListID listId,
                                                           Steinberg::int32 programIndex) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    VELUNOR_HOST_REFCOUNT

private:
    Steinberg::tresult record (Call call);

    const std::thread::id hostThread = std::this_thread::get_id();
    mutable std::mutex lock;
    std::vector<Call> recorded;
};

#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#endif
