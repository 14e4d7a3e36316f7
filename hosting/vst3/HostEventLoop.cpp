#include "HostEventLoop.h"

#include <algorithm>
#include <thread>

#if defined(_WIN32)
 #include <windows.h>
#elif defined(__linux__)
 #include <poll.h>
#endif

using namespace Steinberg;
using Clock = std::chrono::steady_clock;

bool HostEventLoop::runUntil (const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = Clock::now() + timeout;
    for (;;)
    {
        if (done())
            return true;
        if (Clock::now() >= end)
            return false;
#if defined(_WIN32)
        MSG message;
        bool dispatched = false;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
            dispatched = true;
        }
        if (! dispatched)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
#elif defined(__linux__)
        runOnce (std::chrono::milliseconds (1));
#else
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
#endif
    }
}

void HostEventLoop::runFor (std::chrono::milliseconds time)
{
    runUntil ([] { return false; }, time);
}

#if defined(__linux__)
void HostEventLoop::runOnce (std::chrono::milliseconds wait)
{
    if (! isInUse())
    {
        std::this_thread::sleep_for (wait);
        return;
    }

    std::vector<pollfd> descriptors;
    for (const auto& entry : eventHandlers)
        descriptors.push_back ({ entry.fd, POLLIN, 0 });

    poll (descriptors.data(), static_cast<nfds_t> (descriptors.size()), static_cast<int> (wait.count()));

    // A callback may register or unregister handlers: each is looked up again first.
    for (const auto& descriptor : descriptors)
    {
        if ((descriptor.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        const auto entry = std::find_if (eventHandlers.begin(), eventHandlers.end(),
                                         [&] (const EventHandler& e) { return e.fd == descriptor.fd; });
        if (entry != eventHandlers.end())
            entry->handler->onFDIsSet (descriptor.fd);
    }

    const auto now = Clock::now();
    std::vector<Linux::ITimerHandler*> dueHandlers;
    for (auto& timer : timers)
    {
        if (timer.due <= now)
        {
            dueHandlers.push_back (timer.handler);
            timer.due = now + timer.interval;
        }
    }
    for (auto* handler : dueHandlers)
    {
        const bool stillRegistered = std::any_of (timers.begin(), timers.end(),
                                                  [&] (const Timer& t) { return t.handler == handler; });
        if (stillRegistered)
            handler->onTimer();
    }
}

tresult PLUGIN_API HostEventLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr || fd < 0)
        return kInvalidArgument;
    handler->addRef();
    eventHandlers.push_back ({ handler, fd });
    return kResultOk;
}

tresult PLUGIN_API HostEventLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    // One handler may watch several descriptors; all of them go.
    const auto removed = std::stable_partition (eventHandlers.begin(), eventHandlers.end(),
                                                [&] (const EventHandler& e) { return e.handler != handler; });
    if (removed == eventHandlers.end())
        return kInvalidArgument;
    for (auto entry = removed; entry != eventHandlers.end(); ++entry)
        entry->handler->release();
    eventHandlers.erase (removed, eventHandlers.end());
    return kResultOk;
}

tresult PLUGIN_API HostEventLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;
    handler->addRef();
    const auto interval = std::chrono::milliseconds (milliseconds);
    timers.push_back ({ handler, interval, Clock::now() + interval });
    return kResultOk;
}

tresult PLUGIN_API HostEventLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    const auto removed = std::stable_partition (timers.begin(), timers.end(),
                                                [&] (const Timer& t) { return t.handler != handler; });
    if (removed == timers.end())
        return kInvalidArgument;
    for (auto timer = removed; timer != timers.end(); ++timer)
        timer->handler->release();
    timers.erase (removed, timers.end());
    return kResultOk;
}

tresult PLUGIN_API HostEventLoop::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop_iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<Linux::IRunLoop*> (this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}
#endif
