#include "HostedParameters.h"

#include "ParameterNaming.h"
#include "ParameterValueText.h"
#include "ParameterTable.h"
#include "RenderFailure.h"
#include "TextMatching.h"

#include <algorithm>
#include <optional>

namespace
{
constexpr int textLength = 1024;

HostedParameterNames namesOf (const juce::AudioProcessorParameter& parameter)
{
    const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter);
    const auto hostId = hosted != nullptr ? hosted->getParameterID() : juce::String (parameter.getParameterIndex());
    return { hostId.toStdString(), parameter.getName (textLength).toStdString() };
}

// VST3 hosts see only a hash of each identifier, so the product's own list is how
// the tool shows the names a user types.
std::vector<std::string> productIdentifiers()
{
    std::vector<std::string> identifiers;
    for (const auto& info : velunor::parameterTable)
        identifiers.emplace_back (info.id);
    return identifiers;
}

std::string identifierOf (const juce::AudioProcessorParameter& parameter)
{
    return identifierToShow (namesOf (parameter), productIdentifiers());
}

[[noreturn]] void settingFailure (const std::string& message)
{
    throw RenderFailure (ExitCode::commandLine, message);
}

juce::AudioProcessorParameter& parameterFor (juce::AudioPluginInstance& instance, const std::string& typed)
{
    const auto& parameters = instance.getParameters();
    for (auto* parameter : parameters)
        if (answersToIdentifier (namesOf (*parameter), typed))
            return *parameter;
    for (auto* parameter : parameters)
        if (answersToName (namesOf (*parameter), typed))
            return *parameter;

    std::vector<std::string> identifiers;
    for (auto* parameter : parameters)
        identifiers.push_back (identifierOf (*parameter));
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
    return withUnit (textOf (parameter, 0.0f) + " .. " + textOf (parameter, 1.0f), parameter);
}
} // namespace

void applyParameterSettings (juce::AudioPluginInstance& instance, const std::vector<ParameterSetting>& settings)
{
    for (const auto& setting : settings)
    {
        auto& parameter = parameterFor (instance, setting.identifier);
        parameter.setValue (valueOrFailure (parameter, setting));
    }
}

std::string parameterTable (juce::AudioPluginInstance& instance)
{
    std::vector<std::vector<std::string>> rows { { "identifier", "name", "range", "default", "current" } };
    for (auto* parameter : instance.getParameters())
        rows.push_back ({ identifierOf (*parameter),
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
        for (size_t column = 0; column < row.size(); ++column)
            line += row[column] + std::string (column + 1 < row.size() ? widths[column] - row[column].size() + 2 : 0, ' ');
        table += line + "\n";
    }
    return table;
}
