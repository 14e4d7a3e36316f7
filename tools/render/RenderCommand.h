#pragma once

#include "RenderOptions.h"

// Runs a render or a parameter listing as the options ask; needs the framework
// initialised. Throws RenderFailure; returns the process exit code otherwise.
int runRenderCommand (const RenderOptions& options);

// Writes the synthesised demo phrase as a WAV file.
void writeDemoInput (const RenderOptions& options);
