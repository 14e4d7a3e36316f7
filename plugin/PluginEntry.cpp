#include "CorvanelAudioProcessor.h"

// The framework's plug-in client calls this whenever it needs a processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CorvanelAudioProcessor();
}
