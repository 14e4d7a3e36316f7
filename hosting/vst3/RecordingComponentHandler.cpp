#include "RecordingComponentHandler.h"

using namespace Steinberg;

namespace
{
// The host call into the plug-in this thread is making, if any.
thread_local const char* hostCallInProgress = nullptr;
} // namespace

RecordingComponentHandler::HostCall::HostCall (const char* name) : previous (hostCallInProgress)
{
    hostCallInProgress = name;
}

RecordingComponentHandler::HostCall::~HostCall()
{
    hostCallInProgress = previous;
}

RecordingComponentHandler::RecordingComponentHandler() = default;

std::vector<RecordingComponentHandler::Call> RecordingComponentHandler::calls() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return recorded;
}

std::vector<RecordingComponentHandler::Call> RecordingComponentHandler::reentrantCalls() const
{
    std::vector<Call> reentrant;
    for (const auto& call : calls())
        if (! call.duringHostCall.empty())
            reentrant.push_back (call);
    return reentrant;
}

int32 RecordingComponentHandler::restartFlags() const
{
    int32 flags = 0;
    for (const auto& call : calls())
        if (call.name == "restartComponent")
            flags |= call.flags;
    return flags;
}

void RecordingComponentHandler::clear()
{
    const std::lock_guard<std::mutex> guard (lock);
    recorded.clear();
}

tresult RecordingComponentHandler::record (Call call)
{
    call.duringHostCall = hostCallInProgress != nullptr ? hostCallInProgress : "";
    call.onHostThread = std::this_thread::get_id() == hostThread;
    const std::lock_guard<std::mutex> guard (lock);
    recorded.push_back (std::move (call));
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::beginEdit (Vst::ParamID id) { return record ({ "beginEdit", id }); }

tresult PLUGIN_API RecordingComponentHandler::performEdit (Vst::ParamID id, Vst::ParamValue value)
{
    return record ({ "performEdit", id, value });
}

tresult PLUGIN_API RecordingComponentHandler::endEdit (Vst::ParamID id) { return record ({ "endEdit", id }); }

tresult PLUGIN_API RecordingComponentHandler::restartComponent (int32 flags)
{
    Call call { "restartComponent" };
    call.flags = flags;
    return record (call);
}

tresult PLUGIN_API RecordingComponentHandler::setDirty (TBool) { return record ({ "setDirty" }); }
tresult PLUGIN_API RecordingComponentHandler::requestOpenEditor (FIDString) { return record ({ "requestOpenEditor" }); }
tresult PLUGIN_API RecordingComponentHandler::startGroupEdit() { return record ({ "startGroupEdit" }); }
tresult PLUGIN_API RecordingComponentHandler::finishGroupEdit() { return record ({ "finishGroupEdit" }); }
tresult PLUGIN_API RecordingComponentHandler::notifyUnitSelection (Vst::UnitID) { return record ({ "notifyUnitSelection" }); }

tresult PLUGIN_API RecordingComponentHandler::notifyProgramListChange (Vst::ProgramListID, int32)
{
    return record ({ "notifyProgramListChange" });
}

tresult PLUGIN_API RecordingComponentHandler::queryInterface (const TUID iid, void** obj)
{
    void* answer = nullptr;
    if (FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
        answer = static_cast<Vst::IComponentHandler*> (this);
    else if (FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler2::iid))
        answer = static_cast<Vst::IComponentHandler2*> (this);
    else if (FUnknownPrivate::iidEqual (iid, Vst::IUnitHandler::iid))
        answer = static_cast<Vst::IUnitHandler*> (this);

    *obj = answer;
    if (answer == nullptr)
        return kNoInterface;
    addRef();
    return kResultOk;
}
