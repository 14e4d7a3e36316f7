#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A plug-in module loaded the way a host loads it, prepared for stereo in and
// out at one sample rate and block size. A .vst3 bundle goes through the
// framework's VST3 host, an .lv2 bundle through its LV2 host. Construction
// throws RenderFailure (module) when the module cannot be loaded.
class HostedModule
{
public:
    HostedModule (const juce::File& bundle, double sampleRate, int blockSize);
    ~HostedModule();

    juce::AudioPluginInstance& instance() { return *plugin; }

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

    JUCE_DECLARE_NON_COPYABLE (HostedModule)
};
