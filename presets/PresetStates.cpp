/*
 * Produces the saved state a preset stands for by setting up a real processor and asking it to
 * save itself, so the bytes come from the plug-in's own code. processorStateFor resolves each
 * listed value through normalisedValue, which refuses whatever could not be stored as written, and
 * insists that every parameter is given exactly once. vst3ComponentStateFor then wraps that result
 * for VST3 hosts.
 */
#include "PresetStates.h"

#include "CorvanelAudioProcessor.h"
#include "StateLayout.h"
#include "Vst3ClassIds.h"
#include "Vst3PresetFormat.h"

#include <cmath>

namespace
{
[[noreturn]] void fail (const FactoryPreset& preset, const juce::String& message)
{
    throw PresetBankError ((preset.name + ": " + message).toStdString());
}

juce::String plainText (const juce::RangedAudioParameter& parameter, float plain)
{
    return parameter.getText (parameter.convertTo0to1 (plain), 64);
}

// The normalised value for a listed value, or a reason it has none.
float normalisedValue (const FactoryPreset& preset, const juce::String& id,
                       const juce::RangedAudioParameter& parameter, const juce::var& listed)
{
    const auto steps = parameter.getNumSteps();
    const bool isList = parameter.isDiscrete() || parameter.isBoolean();

    if (listed.isString())
    {
        // A name the parameter shows, spelled exactly as it shows it.
        if (! isList)
            fail (preset, id + " takes a number in its own units, not \"" + listed.toString() + "\"");
        for (int i = 0; i < steps; ++i)
        {
            // Spreads the indices evenly over 0 to 1: with 4 steps, index 2 sits at 2/3.
            const auto position = static_cast<float> (i) / static_cast<float> (steps - 1);
            if (parameter.getText (position, 64) == listed.toString())
                return position;
        }
        fail (preset, id + " cannot be \"" + listed.toString() + "\"");
    }

    // JSON true, false and null end here as well: a switch has to be given as a number or as its
    // shown text.
    if (! (listed.isDouble() || listed.isInt() || listed.isInt64()))
        fail (preset, id + (isList ? " takes one of the names it shows, or its index" : " takes a number"));

    const auto plain = static_cast<double> (listed);
    const auto& range = parameter.getNormalisableRange();
    // The finite test is needed on its own, because NaN compares false with both bounds. The
    // bounds themselves are allowed.
    if (! std::isfinite (plain) || plain < range.start || plain > range.end)
        fail (preset, id + " = " + juce::String (plain) + " is outside " + juce::String (range.start) + " .. "
                          + juce::String (range.end));
    if (isList && plain != std::floor (plain))
        fail (preset, id + " = " + juce::String (plain) + " is not the index of one of its values");

    // The stored value is the one on the step grid; the source must say what is stored.
    const auto position = parameter.convertTo0to1 (static_cast<float> (plain));
    const auto stored = parameter.convertFrom0to1 (position);
    // The tolerance absorbs float rounding and grows with the value: 1e-6 up to 1, about 0.00044
    // at 440. On a 0.5 grid starting at 0, 3.2 would come back as 3.0 and is refused.
    if (std::abs (static_cast<double> (stored) - plain) > 1.0e-6 * std::max (1.0, std::abs (plain)))
        fail (preset, id + " = " + juce::String (plain) + " is off its step grid (it would be stored as "
                          + plainText (parameter, stored) + ")");
    return position;
}
} // namespace

juce::MemoryBlock processorStateFor (const FactoryPreset& preset)
{
    // A fresh processor for each call keeps one preset's values from reaching the next.
    CorvanelAudioProcessor processor;

    juce::StringArray unset;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            unset.add (ranged->paramID);

    for (const auto& [id, listed] : preset.values)
    {
        auto* parameter = processor.parameterState.getParameter (id);
        if (parameter == nullptr)
            fail (preset, "the plug-in has no parameter \"" + id + "\"");
        // Unknown identifiers are already refused above, so one absent from unset must have been
        // used before.
        if (! unset.contains (id))
            fail (preset, id + " is listed twice");
        unset.removeString (id);
        parameter->setValueNotifyingHost (normalisedValue (preset, id, *parameter, listed));
    }

    // A state restores only what it names, so a preset names every parameter.
    if (! unset.isEmpty())
        fail (preset, "no value for " + unset.joinIntoString (", "));

    // Saved only once all values are in place, through the same call a host uses to store a
    // session.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

juce::MemoryBlock vst3ComponentStateFor (const juce::MemoryBlock& processorState)
{
    const auto* processorBytes = static_cast<const char*> (processorState.getData());
    const auto state = velunor::state::componentStateAround ({ processorBytes, processorBytes + processorState.getSize() },
                                                             velunor::state::privateDataFor (false));
    // The returned block holds its own copy of the bytes, so it outlives the local state.
    return { state.data(), state.size() };
}

std::string vst3AudioModuleClassId()
{
    return velunor::vst3::classIdText (velunor::vst3::audioModuleClass);
}
