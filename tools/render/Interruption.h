#pragma once

// Ctrl-C and termination requests end a render between two blocks, so that the
// temporary output is removed instead of left behind.
void catchInterruptions();
bool interruptionRequested();
