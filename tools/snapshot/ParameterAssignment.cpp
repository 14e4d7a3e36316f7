/*
 * Turns an "id=value" argument into a change of a parameter in two steps: parseAssignment() splits
 * and trims the text, and applyAssignment() finds the parameter and converts the value to the 0 to
 * 1 range that hosts use. A value is tried as a number first and as a text of the parameter
 * second.
 */
#include "ParameterAssignment.h"

#include <cstdlib>
#include <string>

namespace
{
std::optional<float> parsePlainNumber (const juce::String& text)
{
    const auto digits = text.trim().toStdString();
    if (digits.empty())
        return std::nullopt;

    char* end = nullptr;
    const auto value = std::strtod (digits.c_str(), &end);
    // The number must take up the whole text: "120" is accepted, while "120 ms" stops at the space
    // and is left to the parameter's text conversion.
    if (end != digits.c_str() + digits.size())
        return std::nullopt;

    return static_cast<float> (value);
}

juce::String knownParameterIDs (juce::AudioProcessorValueTreeState& state)
{
    juce::StringArray ids;
    for (auto* parameter : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ids.add (ranged->getParameterID());
    return ids.joinIntoString (", ");
}
} // namespace

std::optional<ParameterAssignment> parseAssignment (const juce::String& argument)
{
    const auto separator = argument.indexOfChar ('=');
    // Refuses "=0.5", where the separator is at 0, and "size=", where it is the last character.
    if (separator <= 0 || separator == argument.length() - 1)
        return std::nullopt;

    return ParameterAssignment { argument.substring (0, separator).trim(),
                                 argument.substring (separator + 1).trim() };
}

juce::String applyAssignment (juce::AudioProcessorValueTreeState& state, const ParameterAssignment& assignment)
{
    auto* parameter = state.getParameter (assignment.parameterID);
    if (parameter == nullptr)
        return "unknown parameter \"" + assignment.parameterID + "\" (known: " + knownParameterIDs (state) + ")";

    float normalised = 0.0f;

    if (const auto plain = parsePlainNumber (assignment.valueText))
    {
        // The number is in the parameter's own units, so it is normalised before it is set.
        normalised = parameter->convertTo0to1 (*plain);
    }
    else
    {
        // The parameter's own text conversion quietly maps unknown words to
        // some value; only accept a text that the parameter prints back.
        normalised = parameter->getValueForText (assignment.valueText);
        if (! parameter->getText (normalised, 0).equalsIgnoreCase (assignment.valueText))
            return "\"" + assignment.valueText + "\" is not a value of \"" + assignment.parameterID + "\"";
    }

    parameter->setValueNotifyingHost (normalised);
    return {};
}
