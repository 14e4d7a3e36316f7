#include "Interruption.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t requested = 0;

extern "C" void noteInterruption (int) { requested = 1; }
} // namespace

void catchInterruptions()
{
    std::signal (SIGINT, noteInterruption);
    std::signal (SIGTERM, noteInterruption);
}

bool interruptionRequested() { return requested != 0; }
