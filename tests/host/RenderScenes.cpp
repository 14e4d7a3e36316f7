#include "RenderScenes.h"

namespace render
{
// Between them the scenes visit every character, several depths of modulation, the
// pre-delay's skewed range, and a held and released freeze.
//
// Platforms' C runtimes round some single-precision maths results differently in the
// last bit; the fixed-point delay memory turns such a difference into a small, lasting
// residual. Scorched Cassette then requantises to 8 bits through a mu-law curve, where
// that residual moves samples across whole steps (at full scale about 4 % of the
// level), so its renders are held to a wider margin.
const Scene scenes[5] = {
    //                         dry   wet   size  time  pre   tone  diff  lowcut gain freeze mod  quality   dB
    { "clean, modulated",   { 0.50, 0.60, 0.60, 0.85, 0.30, 0.60, 0.80, 0.30, 0.30, 0.0, 0.50, 0.0 / 3 }, 60 },
    { "cold digital, long", { 0.30, 0.80, 1.00, 0.95, 0.00, 0.30, 0.50, 0.10, 0.50, 0.0, 0.80, 1.0 / 3 }, 60 },
    { "sunny tape",         { 0.60, 0.70, 0.35, 0.70, 0.60, 0.80, 0.90, 0.50, 0.40, 0.0, 0.25, 2.0 / 3 }, 60 },
    { "scorched, frozen",   { 0.40, 0.90, 0.80, 0.80, 0.15, 0.50, 0.70, 0.40, 0.25, 1.0, 1.00, 3.0 / 3 }, 40 },
    { "scorched, released", { 0.40, 0.90, 0.80, 0.60, 0.15, 0.20, 0.60, 0.70, 0.25, 0.0, 0.65, 3.0 / 3 }, 40 },
};
} // namespace render
