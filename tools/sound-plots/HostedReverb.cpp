/*
 * Loads a VST3 bundle and runs it as a stereo effect on whole vectors of samples. The constructor
 * finds the module, fixes its layout and maps Velunor's identifiers to the hosted parameters,
 * throwing if any of this fails. After that, prepare() sets the sample rate, set() changes a
 * parameter through its text, and process() replaces the samples in place, block by block.
 */
#include "HostedReverb.h"

#include "ParameterTable.h"

#include <stdexcept>

namespace
{
// The VST3 ID the module gives a parameter: a 31-bit hash of its identifier.
juce::String hashedId (const char* identifier)
{
    juce::uint32 hash = 0;
    // The unsigned arithmetic wraps at 32 bits, and the mask then clears the top bit. For "ab" the
    // hash is 97 * 31 + 98 = 3105.
    for (const auto* c = identifier; *c != 0; ++c)
        hash = hash * 31u + static_cast<juce::uint8> (*c);
    return juce::String (hash & 0x7fffffffu);
}
} // namespace

HostedReverb::HostedReverb (const juce::File& bundle)
    : format (std::make_unique<juce::VST3PluginFormat>())
{
    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
        throw std::runtime_error ("no VST3 plug-in in " + bundle.getFullPathName().toStdString());

    juce::String error;
    // The rate given here is only a start; prepare() sets the one to measure at.
    plugin = format->createInstanceFromDescription (*found[0], 48000.0, blockSize, error);
    if (plugin == nullptr)
        throw std::runtime_error ("cannot load " + bundle.getFullPathName().toStdString() + ": " + error.toStdString());

    auto layout = plugin->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    if (! plugin->setBusesLayout (layout))
        throw std::runtime_error ("the module does not run in stereo");

    for (const auto& info : velunor::parameterTable)
        for (auto* parameter : plugin->getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
                hosted != nullptr && hosted->getParameterID() == hashedId (info.id))
                parametersById[info.id] = parameter;
    // An identifier without a matching parameter adds no entry, so a smaller map shows that one is
    // absent.
    if (parametersById.size() != velunor::parameterCount)
        throw std::runtime_error ("the module does not have Velunor's parameters");
}

HostedReverb::~HostedReverb()
{
    if (plugin != nullptr)
        plugin->releaseResources();
}

void HostedReverb::prepare (double sampleRate)
{
    rate = sampleRate;
    // Released first, so that preparing again at another rate does not build on resources of the
    // previous one.
    plugin->releaseResources();
    plugin->prepareToPlay (sampleRate, blockSize);
}

void HostedReverb::set (const char* identifier, const juce::String& value)
{
    // An identifier that is not in the map throws here.
    auto* parameter = parametersById.at (identifier);
    parameter->setValue (parameter->getValueForText (value));
}

void HostedReverb::process (std::vector<float>& left, std::vector<float>& right)
{
    // If the lengths differ, the rest of the longer channel stays as it was.
    const auto frames = std::min (left.size(), right.size());
    for (size_t start = 0; start < frames; start += blockSize)
    {
        // The last block may be shorter: with blocks of 512, 1000 frames would run as 512 and 488.
        const auto count = static_cast<int> (std::min<size_t> (blockSize, frames - start));
        // The last argument keeps the memory already allocated when a block is shorter; the old
        // contents need not survive, as both channels are overwritten next.
        buffer.setSize (2, count, false, false, true);
        buffer.copyFrom (0, 0, left.data() + start, count);
        buffer.copyFrom (1, 0, right.data() + start, count);
        plugin->processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), count, left.data() + start);
        std::copy_n (buffer.getReadPointer (1), count, right.data() + start);
    }
}
