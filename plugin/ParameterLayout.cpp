#include "ParameterLayout.h"

#include "ParameterIds.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

juce::ParameterID idFor (const char* identifier)
{
    return { identifier, ParameterIds::version };
}

void addFloat (Layout& layout, const char* identifier, const char* name,
               juce::NormalisableRange<float> range, float defaultValue,
               const char* unitLabel = nullptr)
{
    auto attributes = juce::AudioParameterFloatAttributes();

    if (unitLabel != nullptr)
        attributes = attributes.withLabel (unitLabel);

    layout.add (std::make_unique<juce::AudioParameterFloat> (idFor (identifier), name, range,
                                                             defaultValue, attributes));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout()
{
    Layout layout;

    addFloat (layout, ParameterIds::dry, "Dry", { 0.0f, 1.5f, 0.001f, 1.0f }, 1.0f);
    addFloat (layout, ParameterIds::wet, "Wet", { 0.0f, 1.5f, 0.001f, 1.0f }, 0.35f);
    addFloat (layout, ParameterIds::size, "Size / Time", { 0.0f, 1.0f, 0.001f, 1.0f }, 0.75f);
    addFloat (layout, ParameterIds::time, "Decay", { 0.0f, 0.999f, 0.001f, 1.0f }, 0.75f);
    addFloat (layout, ParameterIds::predelay, "Predelay", { 0.0f, 250.0f, 0.1f, 2.0f }, 0.0f, "ms");
    addFloat (layout, ParameterIds::tone, "Tone", { 0.0f, 1.0f, 0.001f, 1.0f }, 0.45f);
    addFloat (layout, ParameterIds::diffusion, "Diffusion", { 0.0f, 1.0f, 0.001f, 1.0f }, 0.7f);
    addFloat (layout, ParameterIds::lowcut, "Lowcut", { 20.0f, 1000.0f, 0.1f, 0.35f }, 80.0f, "Hz");
    addFloat (layout, ParameterIds::pregain, "Pregain", { 0.0f, 4.0f, 0.001f, 1.0f }, 0.2f);

    layout.add (std::make_unique<juce::AudioParameterBool> (idFor (ParameterIds::freeze), "Freeze", false));

    addFloat (layout, ParameterIds::mod, "Mod", { 0.0f, 1.0f, 0.001f, 1.0f }, 0.0f);

    layout.add (std::make_unique<juce::AudioParameterChoice> (
        idFor (ParameterIds::quality), "Quality",
        juce::StringArray { "Clean 48k", "Cold Digital", "Sunny Tape", "Scorched Cassette" }, 1));

    return layout;
}
