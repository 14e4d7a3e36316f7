/*
 * Takes blocked stop signals on one detached thread, which either notes the request for the render
 * to find or ends the process itself. Two atomics carry that choice between the threads, and a
 * mutex guards the list of paths to remove. Until catchInterruptions() has run, a blocked signal
 * just stays pending.
 */
#include "Interruption.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

namespace
{
std::atomic<int> requested { 0 };
std::atomic<bool> betweenBlocks { false };

std::mutex removalsLock;
std::vector<juce::File> removals;

sigset_t stopRequests()
{
    sigset_t signals;
    sigemptyset (&signals);
    for (const auto signalNumber : { SIGINT, SIGTERM, SIGHUP, SIGQUIT })
        sigaddset (&signals, signalNumber);
    return signals;
}

// As early as a program can run code, before any library's constructors and main():
// a request that comes in the first moments waits for the thread that takes it.
void blockStopRequests (int, char**, char**)
{
    const auto signals = stopRequests();
    pthread_sigmask (SIG_BLOCK, &signals, nullptr);
}
// The loader runs an executable's .preinit_array before the constructors of its shared libraries;
// "used" keeps the pointer, which no code refers to.
__attribute__ ((section (".preinit_array"), used)) void (*const blockStopRequestsFirst) (int, char**, char**) = blockStopRequests;

[[noreturn]] void endAtOnce (int signalNumber)
{
    {
        const std::lock_guard<std::mutex> lock (removalsLock);
        // Last registered goes first, so a file registered after its folder is removed before it.
        for (auto path = removals.rbegin(); path != removals.rend(); ++path)
        {
            std::error_code ignored;
            std::filesystem::remove_all (std::filesystem::path (path->getFullPathName().toStdString()), ignored);
        }
    }
    std::fputs ("velunor-render: interrupted; nothing was written\n", stderr);
    std::fflush (stderr);
    // Skips destructors and atexit handlers, which could tear down objects other threads are still
    // using.
    std::_Exit (exitCodeForSignal (signalNumber));
}

// The first request during a render is noted; any other ends the process.
void onRequest (int signalNumber)
{
    // With rendering begun, a first SIGINT finds 0 and is only noted; a second finds 2 and ends
    // the process with 130.
    const auto earlier = requested.exchange (signalNumber);
    if (earlier != 0 || ! betweenBlocks.load())
        endAtOnce (signalNumber);
}
} // namespace

void catchInterruptions()
{
    // The set is captured by value because the detached thread outlives this call.
    std::thread ([signals = stopRequests()]
    {
        for (;;)
            if (int signalNumber = 0; sigwait (&signals, &signalNumber) == 0)
                onRequest (signalNumber);
    }).detach();
}

void removeIfEndedAtOnce (const juce::File& path)
{
    const std::lock_guard<std::mutex> lock (removalsLock);
    removals.push_back (path);
}

void forgetRemoval (const juce::File& path)
{
    const std::lock_guard<std::mutex> lock (removalsLock);
    removals.erase (std::remove (removals.begin(), removals.end(), path), removals.end());
}

void interruptBetweenBlocks() { betweenBlocks.store (true); }

int interruptionRequested() { return requested.load(); }

int exitCodeForSignal (int signalNumber) { return 128 + signalNumber; }
