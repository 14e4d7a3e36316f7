/*
 * Applies typed settings to a hosted plug-in and prints its parameters as a table. Each setting
 * goes from identifier to parameter, from text to normalised value, and then into the plug-in; a
 * failed lookup or conversion throws a command-line RenderFailure that lists what would have been
 * accepted. The table takes its value texts from the same helpers, so it shows names and units as
 * they can be typed.
 */
#include "HostedParameters.h"

#include "ParameterValueText.h"
#include "RenderFailure.h"
#include "TextMatching.h"

#include <algorithm>
#include <optional>

namespace
{
constexpr int textLength = 1024;

// Marked noreturn so that the functions below may end with this call instead of a return value.
[[noreturn]] void settingFailure (const std::string& message)
{
    throw RenderFailure (ExitCode::commandLine, message);
}

juce::AudioProcessorParameter& parameterFor (HostedPlugin& plugin, const std::string& typed)
{
    if (auto* parameter = plugin.findParameter (typed))
        return *parameter;

    std::vector<std::string> identifiers;
    // Built only when the lookup has failed, to show the user the identifiers that can be typed.
    for (auto* parameter : plugin.instance().getParameters())
        identifiers.push_back (plugin.identifierOf (*parameter));
    settingFailure ("no parameter \"" + typed + "\"; the parameters are: " + joined (identifiers, ", "));
}

float valueOrFailure (const juce::AudioProcessorParameter& parameter, const ParameterSetting& setting)
{
    if (const auto value = normalisedValueFor (parameter, setting.valueText))
        return *value;
    settingFailure (setting.identifier + " cannot be \"" + setting.valueText + "\"; it takes "
                    + valuesTakenBy (parameter));
}

std::string withUnit (const std::string& text, const juce::AudioProcessorParameter& parameter)
{
    const auto unit = parameter.getLabel().toStdString();
    return unit.empty() ? text : text + " " + unit;
}

std::string rangeOf (const juce::AudioProcessorParameter& parameter)
{
    if (const auto names = namedValues (parameter))
        return joined (*names, " | ");
    // 0 and 1 are the ends of the normalised range, printed in the parameter's own text; the unit
    // is added once, after the upper end.
    return withUnit (textOf (parameter, 0.0f) + " .. " + textOf (parameter, 1.0f), parameter);
}
} // namespace

void applyParameterSettings (HostedPlugin& plugin, const std::vector<ParameterSetting>& settings)
{
    // Settings take effect in the order given, so a repeated identifier ends with its last value.
    // When one is refused, those before it have already been applied.
    for (const auto& setting : settings)
    {
        auto& parameter = parameterFor (plugin, setting.identifier);
        // The text is converted before setValue is called, so a refused value leaves this
        // parameter as it was.
        parameter.setValue (valueOrFailure (parameter, setting));
    }
}

std::string parameterTable (HostedPlugin& plugin)
{
    // The headings are an ordinary first row, so they count towards the column widths and are
    // padded like the rest.
    std::vector<std::vector<std::string>> rows { { "identifier", "name", "range", "default", "current" } };
    for (auto* parameter : plugin.instance().getParameters())
        rows.push_back ({ plugin.identifierOf (*parameter),
                          parameter->getName (textLength).toStdString(),
                          rangeOf (*parameter),
                          withUnit (textOf (*parameter, parameter->getDefaultValue()), *parameter),
                          withUnit (textOf (*parameter, parameter->getValue()), *parameter) });

    std::vector<size_t> widths (rows.front().size(), 0);
    for (const auto& row : rows)
        for (size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max (widths[column], row[column].size());

    std::string table;
    for (const auto& row : rows)
    {
        std::string line;
        // Cells are padded to the column width plus two spaces: in a column 10 wide, "dry" gets 10
        // - 3 + 2 = 9. The last column gets none, which avoids trailing spaces.
        for (size_t column = 0; column < row.size(); ++column)
            line += row[column] + std::string (column + 1 < row.size() ? widths[column] - row[column].size() + 2 : 0, ' ');
        table += line + "\n";
    }
    return table;
}
