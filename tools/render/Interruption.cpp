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

#ifndef _WIN32
 #include <pthread.h>
#endif

namespace
{
std::atomic<bool> requested { false };
std::atomic<bool> betweenBlocks { false };

std::mutex removalsLock;
std::vector<juce::File> removals;

[[noreturn]] void endAtOnce()
{
    {
        const std::lock_guard<std::mutex> lock (removalsLock);
        for (auto path = removals.rbegin(); path != removals.rend(); ++path)
        {
            std::error_code ignored;
            std::filesystem::remove_all (std::filesystem::path (path->getFullPathName().toStdString()), ignored);
        }
    }
    std::fputs ("velunor-render: interrupted; nothing was written\n", stderr);
    std::fflush (stderr);
    std::_Exit (130);
}

// The first request during a render is noted; any other ends the process.
void onRequest()
{
    const auto earlier = requested.exchange (true);
    if (earlier || ! betweenBlocks.load())
        endAtOnce();
}

#ifdef _WIN32
extern "C" void onSignal (int) { onRequest(); } // Windows runs console handlers on a thread of their own
#endif
} // namespace

void catchInterruptions()
{
   #ifdef _WIN32
    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);
   #else
    // Blocked here, and so in every thread started later; only the waiting
    // thread takes them, where any code may run, unlike in a signal handler.
    sigset_t requests;
    sigemptyset (&requests);
    sigaddset (&requests, SIGINT);
    sigaddset (&requests, SIGTERM);
    pthread_sigmask (SIG_BLOCK, &requests, nullptr);

    std::thread ([requests]
    {
        for (;;)
        {
            int signalNumber = 0;
            if (sigwait (&requests, &signalNumber) == 0)
                onRequest();
        }
    }).detach();
   #endif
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

bool interruptionRequested() { return requested.load(); }
