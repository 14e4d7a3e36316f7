#include "CorvanelAudioProcessor.h"

#include "CorvanelAudioProcessorEditor.h"
#include "ParameterIds.h"
#include "ParameterLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
// Clamp that keeps the order of comparisons of block processing: above, then below.
float clampControl (float value, float low, float high)
{
    if (value > high)
        return high;
    if (value < low)
        return low;
    return value;
}

int qualityIndexFor (float value)
{
    // Nearest item, halves away from zero; a value that is not a number selects the first.
    const auto rounded = std::round (value);
    if (! (rounded >= 0.0f))
        return 0;
    return static_cast<int> (std::min (rounded, 3.0f));
}
} // namespace

CorvanelAudioProcessor::CorvanelAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterState (*this, nullptr, "PARAMETERS", makeParameterLayout())
{
}

CorvanelAudioProcessor::~CorvanelAudioProcessor() = default;

const juce::String CorvanelAudioProcessor::getName() const { return "Velunor"; }

void CorvanelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.prepare (sampleRate);
    frameScratch.resize (static_cast<size_t> (std::max (1, maximumExpectedSamplesPerBlock)));
}

void CorvanelAudioProcessor::releaseResources() {}

void CorvanelAudioProcessor::applyParameters()
{
    const auto read = [this] (const char* identifier)
    { return parameterState.getRawParameterValue (identifier)->load(); };

    engine.dryGain = clampControl (read (ParameterIds::dry), 0.0f, 2.0f);
    engine.wetGain = clampControl (read (ParameterIds::wet), 0.0f, 2.0f);
    engine.sizeScale = clampControl (read (ParameterIds::size), 0.0f, 1.0f) * 0.65f + 0.35f;
    // "Decay" runs to 0.999 for the host, but the tank is only stable up to 0.9.
    engine.decay = clampControl (read (ParameterIds::time), 0.0f, 0.9f);
    engine.setPreDelay (read (ParameterIds::predelay));
    engine.damping = clampControl (1.0f - read (ParameterIds::tone), 0.0f, 1.0f);
    engine.diffusion = clampControl (read (ParameterIds::diffusion), 0.0f, 1.0f);

    const auto cutoff = clampControl (read (ParameterIds::lowcut), 20.0f, 1000.0f);
    engine.lowCutHz = cutoff;
    engine.lowCutCoeff = ReverbEngine::lowCutCoefficient (cutoff, engine.sampleRate);

    engine.inputGain = clampControl (read (ParameterIds::pregain), 0.0f, 4.0f);

    const bool freezeOn = read (ParameterIds::freeze) > 0.5f;
    if (freezeOn && ! engine.freeze)
    {
        // Engaging freeze kicks the tank with a short input boost and softens the
        // damping memory so the held tail starts clean.
        engine.freezeBurstRemaining = static_cast<int32_t> (engine.sampleRate * 0.035);
        engine.dampStateA *= 0.35f;
        engine.dampStateB *= 0.35f;
    }
    engine.freeze = freezeOn;

    engine.modAmount = clampControl (read (ParameterIds::mod), 0.0f, 1.0f);
    engine.quality = qualityIndexFor (read (ParameterIds::quality));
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

    applyParameters();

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

    if (buffer.getNumChannels() > 2)
        buffer.clear (2, 0, numSamples);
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
