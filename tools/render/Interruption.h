#pragma once

#include <juce_core/juce_core.h>

// Ctrl-C and termination requests (exit code 130).
//
// While the tool sets up, loading a module and its state, it may wait in the
// framework or on a slow file (a pipe, a network share) with no point at which
// to look for a request, so a request ends the process at once, after removing
// the paths registered with removeIfEndedAtOnce. Nothing else has been written.
//
// Once rendering starts, a request is only noted, and the render ends between
// two blocks, so that the temporary output is removed in good order. A second
// request ends the process at once.

// Call first, before the framework starts any thread: requests are taken by a
// thread of their own.
void catchInterruptions();

// Removes `path` (a file, or a folder with all it holds) if a request ends the
// process at once; paths are removed last registered first.
void removeIfEndedAtOnce (const juce::File& path);
void forgetRemoval (const juce::File& path);

// From now on a first request is noted for interruptionRequested().
void interruptBetweenBlocks();

bool interruptionRequested();
