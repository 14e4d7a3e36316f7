#include "Interruption.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
 #include <direct.h>
 #include <io.h>
 #define VELUNOR_UNLINK _unlink
 #define VELUNOR_RMDIR _rmdir
 #define VELUNOR_WRITE _write
#else
 #include <unistd.h>
 #define VELUNOR_UNLINK unlink
 #define VELUNOR_RMDIR rmdir
 #define VELUNOR_WRITE write
#endif

namespace
{
// What the signal handler reads: only plain, fixed storage and lock-free atomics.
constexpr int largestPath = 4096;
constexpr int mostPaths = 4;
char pathsToRemove[mostPaths][largestPath];
std::atomic<int> pathCount { 0 };
std::atomic<bool> endAtOnce { true };
volatile std::sig_atomic_t requested = 0;

constexpr char message[] = "velunor-render: interrupted; nothing was written\n";

extern "C" void onInterruption (int)
{
    requested = 1;
    if (! endAtOnce.load())
        return;

    // Only async-signal-safe calls from here on.
    for (auto i = pathCount.load(); --i >= 0;)
        if (VELUNOR_UNLINK (pathsToRemove[i]) != 0)
            VELUNOR_RMDIR (pathsToRemove[i]);
    [[maybe_unused]] const auto written = VELUNOR_WRITE (2, message, sizeof (message) - 1);
    std::_Exit (130);
}
} // namespace

void catchInterruptions()
{
    std::signal (SIGINT, onInterruption);
    std::signal (SIGTERM, onInterruption);
}

void removeIfEndedAtOnce (const juce::File& path)
{
    const auto name = path.getFullPathName().toStdString();
    const auto index = pathCount.load();
    if (index >= mostPaths || name.size() >= largestPath)
        return;
    std::memcpy (pathsToRemove[index], name.c_str(), name.size() + 1);
    pathCount.store (index + 1); // published after the path is complete
}

void interruptBetweenBlocks() { endAtOnce.store (false); }

bool interruptionRequested() { return requested != 0; }
