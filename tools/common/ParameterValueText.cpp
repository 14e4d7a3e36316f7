/*
 * Translates between typed text and normalised parameter values. namedValues decides which kind a
 * parameter is by printing its steps, and the reading and message functions both follow that
 * decision, so what is accepted matches what is advertised. Names are matched first, then
 * positions; other parameters have their unit stripped here and leave the conversion to the
 * framework.
 */
#include "ParameterValueText.h"

#include "TextMatching.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{
// More steps than this are a continuous range, not a list to choose from.
constexpr int longestNameList = 1000;
constexpr int textLength = 1024;

// A whole number from 0 to count - 1, as typed; nothing otherwise.
std::optional<size_t> positionIn (size_t count, const std::string& typed)
{
    // No unit is allowed after a position, so "3 ms" is refused. The text returned has already
    // parsed once, which is why the second parse below goes unchecked.
    const auto number = numberText (typed, {});
    if (! number)
        return std::nullopt;
    double value = 0.0;
    std::from_chars (number->data(), number->data() + number->size(), value);
    // Range and wholeness are tested before the cast to an index. The count must be at least 1, or
    // count - 1 would wrap around.
    if (value < 0.0 || value != std::floor (value) || value > static_cast<double> (count - 1))
        return std::nullopt;
    return static_cast<size_t> (value);
}
} // namespace

std::string textOf (const juce::AudioProcessorParameter& parameter, float normalised)
{
    return parameter.getText (normalised, textLength).toStdString();
}

std::optional<std::vector<std::string>> namedValues (const juce::AudioProcessorParameter& parameter)
{
    const auto steps = parameter.getNumSteps();
    // At least two steps are needed, since the values are spaced by dividing by steps - 1: four
    // steps are asked for at 0, 1/3, 2/3 and 1.
    if (! (parameter.isDiscrete() || parameter.isBoolean()) || steps < 2 || steps > longestNameList)
        return std::nullopt;

    std::vector<std::string> texts;
    for (int i = 0; i < steps; ++i)
        texts.push_back (textOf (parameter, static_cast<float> (i) / static_cast<float> (steps - 1)));

    const auto isNumber = [] (const std::string& text) { return numberText (text, {}).has_value(); };
    // A stepped parameter whose texts all read as numbers is treated as numeric, so typing 3 means
    // the value 3 and not the fourth item.
    if (std::all_of (texts.begin(), texts.end(), isNumber))
        return std::nullopt;
    return texts;
}

std::optional<float> normalisedValueFor (const juce::AudioProcessorParameter& parameter, const std::string& typed)
{
    if (const auto names = namedValues (parameter))
    {
        // A printed name wins over a position, which matters when an item's name is itself a
        // number.
        auto index = indexOfChoice (*names, typed);
        if (! index)
            index = positionIn (names->size(), typed);
        if (! index)
            return std::nullopt;
        return static_cast<float> (*index) / static_cast<float> (names->size() - 1);
    }

    // The parameter's own conversion reads the number in its units, then clamps and snaps it.
    const auto number = numberText (typed, parameter.getLabel().toStdString());
    if (! number)
        return std::nullopt;
    return parameter.getValueForText (juce::String (*number));
}

std::string valuesTakenBy (const juce::AudioProcessorParameter& parameter)
{
    if (const auto names = namedValues (parameter))
        return joined (*names, ", ") + " (or their positions, from 0)";
    return "a number";
}
