#pragma once

#include "ReverbEngine.h"

// The twelve parameter values of one block, in the parameters' own units.
struct ParameterSnapshot
{
    float dry = 1.0f;
    float wet = 0.35f;
    float size = 0.75f;
    float time = 0.75f;
    float predelay = 0.0f;
    float tone = 0.45f;
    float diffusion = 0.7f;
    float lowcut = 80.0f;
    float pregain = 0.2f;
    float freeze = 0.0f;
    float mod = 0.0f;
    float quality = 1.0f;
};

// Turns a block's parameter values into engine controls: clamps every value to what
// the engine is built for and starts a freeze burst on the rising edge of freeze.
void applyToEngine (const ParameterSnapshot& values, ReverbEngine& engine);
