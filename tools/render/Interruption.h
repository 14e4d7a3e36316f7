#pragma once

#include <juce_core/juce_core.h>

// Ctrl-C and termination requests (exit code 130).
//
// While the tool sets up, loading a module and its state, it may wait in the
// framework or on a slow file (a pipe, a network share) with no point at which
// to look for a request, so a request ends the process at once. Nothing has
// been written by then; the paths given to removeIfEndedAtOnce are removed.
//
// Once rendering starts, a request is only noted, and the render ends between
// two blocks, so that the temporary output is removed in good order.
void catchInterruptions();

// Removes `path` (a file, a link or an empty folder) if a request ends the
// process at once. Registered paths are removed last first.
void removeIfEndedAtOnce (const juce::File& path);

// From now on requests are noted for interruptionRequested().
void interruptBetweenBlocks();

bool interruptionRequested();
