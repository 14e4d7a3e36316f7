#include "CorvanelAudioProcessor.h"

#include "CorvanelAudioProcessorEditor.h"
#include "EngineControls.h"
#include "ParameterLayout.h"

#include <algorithm>

CorvanelAudioProcessor::CorvanelAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterState (*this, nullptr, "PARAMETERS", makeParameterLayout())
{
    for (const auto& info : velunor::parameterTable)
        parameterValues[velunor::indexOf (info.parameter)] = parameterState.getRawParameterValue (info.id);
}

CorvanelAudioProcessor::~CorvanelAudioProcessor() = default;

const juce::String CorvanelAudioProcessor::getName() const { return "Velunor"; }

void CorvanelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.prepare (sampleRate);
    frameScratch.resize (static_cast<size_t> (std::max (1, maximumExpectedSamplesPerBlock)));
}

void CorvanelAudioProcessor::releaseResources() {}

ParameterSnapshot CorvanelAudioProcessor::readParameters() const
{
    ParameterSnapshot values;
    for (std::size_t i = 0; i < values.values.size(); ++i)
        values.values[i] = parameterValues[i]->load();
    return values;
}

void CorvanelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    if (buffer.getNumChannels() < 2 || numSamples <= 0)
        return;

    const auto frameCount = static_cast<size_t> (numSamples);
    if (frameScratch.size() < frameCount)
        frameScratch.resize (frameCount); // only for a block longer than announced

    applyToEngine (readParameters(), engine);

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (size_t i = 0; i < frameCount; ++i)
        frameScratch[i] = { left[i], right[i] };

    engine.process (frameScratch.data(), numSamples);

    for (size_t i = 0; i < frameCount; ++i)
    {
        left[i] = frameScratch[i].left;
        right[i] = frameScratch[i].right;
    }

    for (int channel = 2; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);
}

double CorvanelAudioProcessor::getTailLengthSeconds() const { return 8.0; }
bool CorvanelAudioProcessor::acceptsMidi() const { return false; }
bool CorvanelAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* CorvanelAudioProcessor::createEditor()
{
    return new CorvanelAudioProcessorEditor (*this);
}

bool CorvanelAudioProcessor::hasEditor() const { return true; }

int CorvanelAudioProcessor::getNumPrograms() { return 1; }
int CorvanelAudioProcessor::getCurrentProgram() { return 0; }
void CorvanelAudioProcessor::setCurrentProgram (int) {}
const juce::String CorvanelAudioProcessor::getProgramName (int) { return {}; }
void CorvanelAudioProcessor::changeProgramName (int, const juce::String&) {}

void CorvanelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameterState.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void CorvanelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The size, magic number and stored length are checked by getXmlFromBinary.
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameterState.state.getType()))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    keepParametersMissingFrom (restored);
    parameterState.replaceState (restored);
}

void CorvanelAudioProcessor::keepParametersMissingFrom (juce::ValueTree& restored)
{
    // The framework would give a parameter that an older or partial state does not
    // mention its default; a restore keeps such a parameter where it stands instead.
    for (auto* parameter : getParameters())
    {
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (withId == nullptr || restored.getChildWithProperty ("id", withId->paramID).isValid())
            continue;

        juce::ValueTree child ("PARAM");
        child.setProperty ("id", withId->paramID, nullptr);
        child.setProperty ("value", withId->convertFrom0to1 (withId->getValue()), nullptr);
        restored.appendChild (child, nullptr);
    }
}

bool CorvanelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    return input == output && output == juce::AudioChannelSet::stereo();
}
