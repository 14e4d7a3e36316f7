/*
 * Turns each row of the parameter table into a host parameter of the matching framework type. Rows
 * are added in table order, so reordering the table reorders what the host sees.
 */
#include "ParameterLayout.h"

#include "ParameterTable.h"

namespace
{
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const velunor::ParameterInfo& info)
{
    const juce::ParameterID id { info.id, velunor::parameterVersion };

    switch (info.kind)
    {
        case velunor::ParameterKind::toggle:
            return std::make_unique<juce::AudioParameterBool> (id, info.name, info.defaultValue >= 0.5f);

        // The default is an index into characterNames, so the order of those names decides which
        // item a stored number selects.
        case velunor::ParameterKind::choice:
        {
            juce::StringArray items;
            for (const auto* name : velunor::characterNames)
                items.add (name);
            return std::make_unique<juce::AudioParameterChoice> (id, info.name, items,
                                                                 static_cast<int> (info.defaultValue));
        }

        // Leaves the switch for the float parameter built below, the one kind that uses the row's
        // range, step, skew and unit.
        case velunor::ParameterKind::continuous:
            break;
    }

    // The unit label is the only attribute set: everything else keeps the framework's defaults.
    auto attributes = juce::AudioParameterFloatAttributes();
    if (*info.unit != '\0')
        attributes = attributes.withLabel (info.unit);

    return std::make_unique<juce::AudioParameterFloat> (
        id, info.name, juce::NormalisableRange<float> { info.minimum, info.maximum, info.step, info.skew },
        info.defaultValue, attributes);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& info : velunor::parameterTable)
        layout.add (makeParameter (info));
    return layout;
}
