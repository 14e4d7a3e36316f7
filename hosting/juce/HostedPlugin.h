#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// A plug-in module that cannot be loaded, or cannot run with a stereo input and
// output; the message is one line.
class HostingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A plug-in module loaded the way a host loads it: a .vst3 bundle through the
// framework's VST3 host, an .lv2 bundle through its LV2 host; run with one stereo
// input and output, prepared for one sample rate and a largest block size.
class HostedPlugin
{
public:
    // Throws HostingError.
    HostedPlugin (const juce::File& bundle, double sampleRate, int largestBlockSize);
    ~HostedPlugin();

    juce::AudioPluginInstance& instance() { return *plugin; }
    double sampleRate() const { return rate; }
    int largestBlockSize() const { return blockSize; }
    bool isVst3() const;

    // Starts again at this rate, with the tail cleared.
    void prepare (double sampleRate);

    // The parameter a user means by `typed`: its identifier, in any host format's
    // form (see ParameterNaming), or else its display name; nothing otherwise.
    juce::AudioProcessorParameter* findParameter (const std::string& typed) const;

    // The identifier a user types for the parameter.
    std::string identifierOf (const juce::AudioProcessorParameter& parameter) const;

    // Sets a parameter, named as findParameter takes it, to a value as a user types
    // it in a host ("0.75", "40 ms", "Sunny Tape", "On"); false when no parameter
    // answers or it cannot take the value. It applies from the next block.
    bool set (const std::string& identifier, const std::string& typedValue);

    // The state as the module's host format keeps it with a project.
    juce::MemoryBlock state() const;

    // Hands the module a state kept by state(). False when the module refuses it and
    // keeps its settings: the framework's VST3 host does not pass that answer on, so
    // the module's own state is offered first the way a VST3 preset is loaded, which
    // reports it. The framework's LV2 host reports nothing; there this is always true.
    bool restoreState (const juce::MemoryBlock& state);

    // The module's own state inside a state the VST3 host keeps, or nothing when the
    // bytes are not exactly such a state (read strictly, hosting/records).
    static std::optional<juce::MemoryBlock> vst3ComponentStateIn (const juce::MemoryBlock& hostState);

    // Hands a module's VST3 side to `use`; false for a module of another format.
    static bool withVst3Client (juce::AudioPluginInstance& instance,
                                std::function<void (const juce::ExtensionsVisitor::VST3Client&)> use);

    // Plays `frames` stereo frames through the module in place, in blocks no longer
    // than the largest block size. Any further input channels (a side chain) get
    // silence.
    void process (float* left, float* right, size_t frames);

private:
    // Removed last: the LV2 host reads the bundle through a link in it.
    struct ScopedFolder
    {
        juce::File folder;
        ~ScopedFolder();
    };

    ScopedFolder lv2SearchFolder;
    // The format owns what the instance was made from (the LV2 host's world).
    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    double rate;
    int blockSize;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;

    JUCE_DECLARE_NON_COPYABLE (HostedPlugin)
};
