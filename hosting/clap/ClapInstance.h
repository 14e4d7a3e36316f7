#pragma once

// One plug-in instance as a CLAP host drives it: created from the module's factory
// and initialised, with the extensions a host of an audio effect uses (audio ports,
// parameters, state), activated and processing on request, destroyed with the object.

#include "ClapHostObjects.h"
#include "ClapModule.h"

#include <clap/clap.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ClapInstance
{
public:
    ClapInstance (const ClapModule& module, ClapHost& host, const char* pluginId);
    ~ClapInstance();

    ClapInstance (const ClapInstance&) = delete;
    ClapInstance& operator= (const ClapInstance&) = delete;

    bool isValid() const { return plugin != nullptr && params != nullptr && state != nullptr && audioPorts != nullptr; }

    // Activates at the sample rate for blocks of 1 to maxFrames, and starts processing.
    bool startProcessing (double sampleRate, std::uint32_t maxFrames);
    void stopProcessing();
    bool isProcessing() const { return processing; }

    // Processes one stereo block (left and right are input, then output), with the
    // events at its start. False when the plug-in answers an error.
    bool process (std::vector<float>& left, std::vector<float>& right, const InputEvents* events = nullptr);

    std::vector<clap_param_info> parameterInfos() const;
    std::optional<double> value (clap_id id) const;
    std::optional<std::string> valueToText (clap_id id, double value, std::uint32_t capacity = CLAP_NAME_SIZE) const;
    std::optional<double> textToValue (clap_id id, const std::string& text) const;
    // Hands parameter changes over while the instance is not processing.
    void flush (const InputEvents& events);

    // The saved state, or nothing when saving fails.
    std::optional<std::vector<char>> saveState() const;
    bool loadState (const std::vector<char>& bytes);
    bool loadState (const InputStream& stream);

    const clap_plugin* plugin = nullptr;
    const clap_plugin_params* params = nullptr;
    const clap_plugin_state* state = nullptr;
    const clap_plugin_audio_ports* audioPorts = nullptr;

private:
    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    bool active = false, processing = false;
    std::unique_ptr<ClapBlock> block;
};
