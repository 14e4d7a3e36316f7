#include "EngineControls.h"

#include <algorithm>
#include <cmath>

namespace
{
// Above is tested before below, so a value that is not a number passes unchanged.
float clampControl (float value, float low, float high)
{
    if (value > high)
        return high;
    if (value < low)
        return low;
    return value;
}

int32_t qualityIndexFor (float value)
{
    // Nearest item, halves away from zero; a value that is not a number selects the first.
    const auto rounded = std::round (value);
    if (! (rounded >= 0.0f))
        return 0;
    return static_cast<int32_t> (std::min (rounded, 3.0f));
}
} // namespace

void applyToEngine (const ParameterSnapshot& values, ReverbEngine& engine)
{
    engine.dryGain = clampControl (values.dry, 0.0f, 2.0f);
    engine.wetGain = clampControl (values.wet, 0.0f, 2.0f);
    engine.sizeScale = clampControl (values.size, 0.0f, 1.0f) * 0.65f + 0.35f;
    // "Decay" runs to 0.999 for the host, but the tank only stays musical up to 0.9.
    engine.decay = clampControl (values.time, 0.0f, 0.9f);
    engine.setPreDelay (values.predelay);
    engine.damping = clampControl (1.0f - values.tone, 0.0f, 1.0f);
    engine.diffusion = clampControl (values.diffusion, 0.0f, 1.0f);

    const auto cutoff = clampControl (values.lowcut, 20.0f, 1000.0f);
    engine.lowCutHz = cutoff;
    engine.lowCutCoeff = ReverbEngine::lowCutCoefficient (cutoff, engine.sampleRate);

    engine.inputGain = clampControl (values.pregain, 0.0f, 4.0f);

    const bool freezeOn = values.freeze > 0.5f;
    if (freezeOn && ! engine.freeze)
    {
        // Engaging freeze kicks the tank with a short input boost and thins the
        // damping memory, so the held tail starts from a fresh swell.
        engine.freezeBurstRemaining = static_cast<int32_t> (engine.sampleRate * 0.035);
        engine.dampStateA *= 0.35f;
        engine.dampStateB *= 0.35f;
    }
    engine.freeze = freezeOn;

    engine.modAmount = clampControl (values.mod, 0.0f, 1.0f);
    engine.quality = qualityIndexFor (values.quality);
}
