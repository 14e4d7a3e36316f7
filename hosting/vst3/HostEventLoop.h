#pragma once

// The host's event loop on the thread that drives the plug-in, run for a while at a
// time: what a plug-in defers to "the message thread's next turn" happens in it.
//
// On Windows a plug-in's deferred work waits in the thread's message queue, and the
// loop dispatches it. On Linux a plug-in registers the file descriptors and timers
// of its work with the run loop a host offers (Steinberg::Linux::IRunLoop, which this
// class is); the loop calls them back when they are ready. A plug-in given no run
// loop does such work on a thread of its own, and the loop only waits.

#include "HostObjects.h"

#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <functional>
#include <vector>

#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class HostEventLoop
#if defined(__linux__)
    : public Steinberg::Linux::IRunLoop
#endif
{
public:
    // Runs the loop until done() holds (true) or the time is up (false).
    bool runUntil (const std::function<bool()>& done, std::chrono::milliseconds timeout);
    void runFor (std::chrono::milliseconds time);

#if defined(__linux__)
    // Whether the plug-in has anything registered with the loop.
    bool isInUse() const { return ! eventHandlers.empty() || ! timers.empty(); }

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    VELUNOR_HOST_REFCOUNT

private:
    struct EventHandler
    {
        Steinberg::Linux::IEventHandler* handler;
        Steinberg::Linux::FileDescriptor fd;
    };

    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };

    void runOnce (std::chrono::milliseconds wait);

    std::vector<EventHandler> eventHandlers;
    std::vector<Timer> timers;
#endif
};

#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#endif
