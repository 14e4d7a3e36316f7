/*
 * Drives one CLAP plug-in through its C interface: create and init it, fetch its extensions,
 * activate and start it, run blocks, then stop, deactivate and destroy it. The active and
 * processing flags record how far start-up got, and stopProcessing undoes just those steps, so a
 * failed start and the destructor share it. Parameter and state calls go through the extension
 * pointers and give an empty result, false or no effect when the plug-in lacks the extension.
 */
#include "ClapInstance.h"

#include <algorithm>

ClapInstance::ClapInstance (const ClapModule& module, ClapHost& host, const char* pluginId)
{
    if (! module.isLoaded())
        return;

    plugin = module.factory->create_plugin (module.factory, host.get(), pluginId);
    if (plugin == nullptr)
        return;

    // A plug-in whose init fails must still be destroyed; clearing the pointer afterwards keeps
    // the destructor from destroying it again.
    if (! plugin->init (plugin))
    {
        plugin->destroy (plugin);
        plugin = nullptr;
        return;
    }

    // CLAP forbids asking for extensions before init, so these lookups come last.
    params = extension<clap_plugin_params> (CLAP_EXT_PARAMS);
    state = extension<clap_plugin_state> (CLAP_EXT_STATE);
    audioPorts = extension<clap_plugin_audio_ports> (CLAP_EXT_AUDIO_PORTS);
}

ClapInstance::~ClapInstance()
{
    stopProcessing();
    if (plugin != nullptr)
        plugin->destroy (plugin);
}

bool ClapInstance::startProcessing (double sampleRate, std::uint32_t maxFrames)
{
    if (! isValid() || active)
        return false;

    if (! plugin->activate (plugin, sampleRate, 1, maxFrames))
        return false;
    active = true;

    if (! plugin->start_processing (plugin))
    {
        // Here active is true and processing still false, so this only deactivates.
        stopProcessing();
        return false;
    }
    processing = true;
    block = std::make_unique<ClapBlock> (maxFrames);
    return true;
}

void ClapInstance::stopProcessing()
{
    // CLAP wants processing stopped before deactivation. Clearing both flags makes a second call
    // do nothing.
    if (processing)
        plugin->stop_processing (plugin);
    if (active)
        plugin->deactivate (plugin);
    processing = active = false;
}

bool ClapInstance::process (std::vector<float>& left, std::vector<float>& right, const InputEvents* events)
{
    // The processing test comes first because block is null until a start has succeeded.
    if (! processing || left.size() != right.size() || left.size() > block->inLeft.size())
        return false;

    std::copy (left.begin(), left.end(), block->inLeft.begin());
    std::copy (right.begin(), right.end(), block->inRight.begin());

    const InputEvents none;
    OutputEvents out;
    const auto status = block->run (*plugin, static_cast<std::uint32_t> (left.size()), events != nullptr ? *events : none, out);

    // The output is copied back even on CLAP_PROCESS_ERROR, so left and right are already
    // overwritten when that makes the result false.
    std::copy_n (block->outLeft.begin(), left.size(), left.begin());
    std::copy_n (block->outRight.begin(), right.size(), right.begin());
    return status != CLAP_PROCESS_ERROR;
}

std::vector<clap_param_info> ClapInstance::parameterInfos() const
{
    std::vector<clap_param_info> infos;
    if (params == nullptr)
        return infos;

    const auto count = params->count (plugin);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        clap_param_info info {};
        // An index the plug-in refuses is skipped, so a position in the result can differ from the
        // plug-in's own index.
        if (params->get_info (plugin, i, &info))
            infos.push_back (info);
    }
    return infos;
}

std::optional<double> ClapInstance::value (clap_id id) const
{
    double result = 0.0;
    if (params == nullptr || ! params->get_value (plugin, id, &result))
        return std::nullopt;
    return result;
}

std::optional<std::string> ClapInstance::valueToText (clap_id id, double value, std::uint32_t capacity) const
{
    // Room beyond the capacity given, filled with a marker: a text must end within it.
    std::vector<char> buffer (capacity + 16, '#');
    if (params == nullptr || ! params->value_to_text (plugin, id, value, buffer.data(), capacity))
        return std::nullopt;

    // With capacity 4, a plug-in that writes "abcd" and puts its zero at index 4 stays inside the
    // buffer, but the search covers indices 0 to 3 only and reports the missing terminator.
    const auto end = std::find (buffer.begin(), buffer.begin() + capacity, '\0');
    if (end == buffer.begin() + capacity)
        return std::string ("<no terminating zero within the capacity>");
    return std::string (buffer.begin(), end);
}

std::optional<double> ClapInstance::textToValue (clap_id id, const std::string& text) const
{
    double result = 0.0;
    if (params == nullptr || ! params->text_to_value (plugin, id, text.c_str(), &result))
        return std::nullopt;
    return result;
}

void ClapInstance::flush (const InputEvents& events)
{
    OutputEvents out;
    if (params != nullptr)
        params->flush (plugin, events.get(), out.get());
}

std::optional<std::vector<char>> ClapInstance::saveState() const
{
    OutputStream stream;
    if (state == nullptr || ! state->save (plugin, stream.get()))
        return std::nullopt;
    return stream.bytes;
}

bool ClapInstance::loadState (const std::vector<char>& bytes)
{
    return loadState (InputStream::of (bytes));
}

bool ClapInstance::loadState (const InputStream& stream)
{
    return state != nullptr && state->load (plugin, stream.get());
}
