#pragma once

#include "ParameterTable.h"
#include "Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// The twelve parameter values of one block, in the parameters' own units and in
// host order. A new snapshot holds every parameter's default.
struct ParameterSnapshot
{
    constexpr ParameterSnapshot()
    {
        for (std::size_t i = 0; i < velunor::parameterCount; ++i)
            values[i] = velunor::parameterTable[i].defaultValue;
    }

    constexpr float& operator[] (velunor::Parameter parameter) { return values[velunor::indexOf (parameter)]; }
    constexpr float operator[] (velunor::Parameter parameter) const { return values[velunor::indexOf (parameter)]; }

    std::array<float, velunor::parameterCount> values {};
};

namespace velunor::controls
{
    // Above is tested before below, so the order of the tests decides ties at the limits.
    inline float clamp (float value, float low, float high) { return value > high ? high : (value < low ? low : value); }

    // Nearest character, halves away from zero, limited to the four there are.
    inline int32_t characterIndexFor (float value)
    {
        const auto rounded = roundHalfAwayFromZero (value);
        return static_cast<int32_t> (rounded < 0.0f ? 0.0f : std::min (rounded, 3.0f));
    }
} // namespace velunor::controls

// Turns a block's parameter values into engine controls: clamps every value to what
// the engine is built for and starts a freeze burst on the rising edge of freeze. A
// value that is not finite never reaches the engine: that control keeps its last value.
// Works on any record with the engine's control fields (the tests' reference model has them too).
template <typename Engine>
void applyToEngine (const ParameterSnapshot& values, Engine& engine)
{
    using velunor::Parameter;
    using velunor::controls::clamp;

    const auto withFinite = [&values] (Parameter parameter, auto&& apply)
    {
        if (const float value = values[parameter]; std::isfinite (value))
            apply (value);
    };

    withFinite (Parameter::dry, [&] (float v) { engine.dryGain = clamp (v, 0.0f, 2.0f); });
    withFinite (Parameter::wet, [&] (float v) { engine.wetGain = clamp (v, 0.0f, 2.0f); });
    withFinite (Parameter::size, [&] (float v) { engine.sizeScale = clamp (v, 0.0f, 1.0f) * 0.65f + 0.35f; });
    // "Decay" runs to 0.999 for the host, but the tank only stays musical up to 0.9.
    withFinite (Parameter::time, [&] (float v) { engine.decay = clamp (v, 0.0f, 0.9f); });
    withFinite (Parameter::predelay, [&] (float v) { engine.setPreDelay (v); });
    withFinite (Parameter::tone, [&] (float v) { engine.damping = clamp (1.0f - v, 0.0f, 1.0f); });
    withFinite (Parameter::diffusion, [&] (float v) { engine.diffusion = clamp (v, 0.0f, 1.0f); });
    withFinite (Parameter::lowcut, [&] (float v)
    {
        engine.lowCutHz = clamp (v, 20.0f, 1000.0f);
        engine.lowCutCoeff = Engine::lowCutCoefficient (engine.lowCutHz, engine.sampleRate);
    });
    withFinite (Parameter::pregain, [&] (float v) { engine.inputGain = clamp (v, 0.0f, 4.0f); });
    withFinite (Parameter::freeze, [&] (float v)
    {
        const bool freezeOn = v > 0.5f;
        if (freezeOn && ! engine.freeze)
        {
            // Engaging freeze kicks the tank with a short input boost and thins the
            // damping memory, so the held tail starts from a fresh swell.
            engine.freezeBurstRemaining = static_cast<int32_t> (engine.sampleRate * 0.035);
            engine.dampStateA *= 0.35f;
            engine.dampStateB *= 0.35f;
        }
        engine.freeze = freezeOn;
    });
    withFinite (Parameter::mod, [&] (float v) { engine.modAmount = clamp (v, 0.0f, 1.0f); });
    withFinite (Parameter::quality, [&] (float v) { engine.quality = velunor::controls::characterIndexFor (v); });
}
