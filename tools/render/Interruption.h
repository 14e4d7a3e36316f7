#pragma once

#include <juce_core/juce_core.h>

// Requests to stop: SIGINT (Ctrl-C), SIGTERM, SIGHUP (the terminal closed) and
// SIGQUIT all end a run the same way, with exit code 128 + the signal's number
// (130 for Ctrl-C), one line, no temporary file left and every earlier file kept.
//
// They are blocked from the moment the program starts, before main(), any library's
// constructors and any thread, so every thread inherits that; catchInterruptions() then takes them
// on a thread of its own, where any code may run, unlike in a signal handler.
//
// While the tool sets up, loading a module and its state, it may wait in the
// framework or on a slow file with no point at which to look for a request, so a
// request ends the process at once, after removing the paths registered with
// removeIfEndedAtOnce. Nothing else has been written.
//
// Once rendering starts, a request is only noted, and the render ends between two
// blocks, so that its temporary files are removed in good order. A second request
// ends the process at once.

// Call first thing in main().
void catchInterruptions();

// Removes `path` (a file, or a folder with all it holds) if a request ends the
// process at once; paths are removed last registered first.
void removeIfEndedAtOnce (const juce::File& path);
void forgetRemoval (const juce::File& path);

// From now on a first request is noted for interruptionRequested().
void interruptBetweenBlocks();

// The signal of a request noted, or 0.
int interruptionRequested();

// The exit code for a request by that signal.
int exitCodeForSignal (int signalNumber);
