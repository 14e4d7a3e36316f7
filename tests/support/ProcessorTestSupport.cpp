/*
 * Both helpers look the parameter up by its ID, which must exist; writing converts to the 0 to 1
 * range hosts use.
 */
#include "ProcessorTestSupport.h"

void setPlain (CorvanelAudioProcessor& processor, const juce::String& parameterID, float plainValue)
{
    auto* parameter = processor.parameterState.getParameter (parameterID);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

float plainValue (CorvanelAudioProcessor& processor, const juce::String& parameterID)
{
    return processor.parameterState.getRawParameterValue (parameterID)->load();
}
