#include "CorvanelAudioProcessor.h"

#include "CorvanelAudioProcessorEditor.h"
#include "EngineControls.h"
#include "ParameterLayout.h"
#include "ProcessorStateText.h"
#include "SavedState.h"

#include <algorithm>
#include <functional>

namespace
{
// Rates beyond any audio interface's (eight times 192 kHz) prepare the engine as this
// rate does: its ring buffers grow with the rate, and a host's 1e9 Hz must not take
// gigabytes.
constexpr double largestPreparedSampleRate = 1536000.0;
// Blocks are interleaved through a buffer of at most this many frames; longer blocks
// are processed in pieces, so a host's announced maximum of 2^30 costs no more.
constexpr int largestScratchFrames = 8192;
} // namespace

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
    engine.prepare (std::min (sampleRate, largestPreparedSampleRate));
    frameScratch.resize (static_cast<size_t> (std::clamp (maximumExpectedSamplesPerBlock, 1, largestScratchFrames)));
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
    if (buffer.getNumChannels() < 2 || numSamples <= 0 || frameScratch.empty())
        return;

    applyToEngine (readParameters(), engine);

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    // A block longer than the scratch buffer runs in pieces; the engine carries its
    // state across them as across blocks, so the output is the same.
    const auto total = static_cast<size_t> (numSamples);
    for (size_t start = 0; start < total; start += frameScratch.size())
    {
        const auto count = std::min (frameScratch.size(), total - start);

        for (size_t i = 0; i < count; ++i)
            frameScratch[i] = { left[start + i], right[start + i] };

        engine.process (frameScratch.data(), static_cast<int> (count));

        for (size_t i = 0; i < count; ++i)
        {
            left[start + i] = frameScratch[i].left;
            right[start + i] = frameScratch[i].right;
        }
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
    auto state = parameterState.copyState();
    writeHeldValues (state);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void CorvanelAudioProcessor::writeHeldValues (juce::ValueTree& state) const
{
    // The framework writes a parameter's value into the tree only when the value
    // changed since its last write, so a restored value that the parameter clamped or
    // snapped (dry 7, freeze 2) was saved back as restored the second time round.
    // Every save writes what each parameter holds, by the framework's own rule.
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    for (auto child : state)
    {
        const auto id = child.getProperty (idProperty).toString();

        for (const auto& info : velunor::parameterTable)
        {
            if (id != info.id)
                continue;

            // Any difference at all, as the framework's own flush compares them.
            const auto held = parameterValues[velunor::indexOf (info.parameter)]->load();
            const auto* written = child.getPropertyPointer (valueProperty);
            if (written == nullptr || ! std::equal_to<float>() (static_cast<float> (*written), held))
                child.setProperty (valueProperty, held, nullptr);
        }
    }
}

void CorvanelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A state that fails any check is ignored whole: every parameter keeps its value.
    if (auto restored = treeToRestore (data, sizeInBytes))
        parameterState.replaceState (*restored);
}

std::optional<juce::ValueTree> CorvanelAudioProcessor::treeToRestore (const void* data, int sizeInBytes) const
{
    const auto document = readSavedState (data, sizeInBytes, parameterState.state.getType(), parameterIdentifiers());
    if (! document)
        return std::nullopt;

    auto restored = parameterTreeFor (*document, parameterIdentifiers());
    keepParametersMissingFrom (restored);
    if (! savedFormReadsBack (restored))
        return std::nullopt;
    return restored;
}

bool CorvanelAudioProcessor::savedFormReadsBack (const juce::ValueTree& restored) const
{
    // What is saved can be longer than what was read (the writer escapes characters
    // into references, the module adds the parameters a state leaves out, a value is
    // written as its parameter holds it), and past the reader's limits the session
    // would be lost on the next load. Such a state is refused now instead. The values
    // are written as writeHeldValues will write them once the parameters hold them.
    auto saved = restored.createCopy();
    for (auto child : saved)
    {
        auto* parameter = parameterState.getParameter (child.getProperty ("id").toString());
        const auto* written = child.getPropertyPointer ("value");
        if (parameter == nullptr || written == nullptr)
            continue;
        const auto held = parameter->convertFrom0to1 (parameter->convertTo0to1 (static_cast<float> (*written)));
        if (! std::equal_to<float>() (static_cast<float> (*written), held))
            child.setProperty ("value", held, nullptr);
    }

    juce::MemoryBlock block;
    if (auto xml = saved.createXml())
        copyXmlToBinary (*xml, block);
    return readSavedState (block.getData(), static_cast<int> (block.getSize()), parameterState.state.getType(),
                           parameterIdentifiers())
        .has_value();
}

#if JUCE_AUDIO_PROCESSOR_CAN_CHECK_STATE
bool CorvanelAudioProcessor::canRestoreStateInformation (const void* data, int sizeInBytes)
{
    return treeToRestore (data, sizeInBytes).has_value();
}
#endif

#if JUCE_AUDIO_PROCESSOR_HAS_LARGEST_STATE_SIZE
juce::int64 CorvanelAudioProcessor::getLargestStateInformationSize() const
{
    return static_cast<juce::int64> (velunor::state::largestProcessorStateBytes);
}
#endif

juce::StringArray CorvanelAudioProcessor::parameterIdentifiers() const
{
    juce::StringArray identifiers;
    for (const auto& info : velunor::parameterTable)
        identifiers.add (info.id);
    return identifiers;
}

void CorvanelAudioProcessor::keepParametersMissingFrom (juce::ValueTree& restored) const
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
