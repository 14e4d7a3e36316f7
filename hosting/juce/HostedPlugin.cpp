/*
 * Loads a VST3 or LV2 bundle through the matching JUCE format, forces its main buses to stereo and
 * prepares it to play. The constructor does all of this or throws, so the other methods use plugin
 * without testing it. Parameters are looked up through the naming helpers, set from typed text and
 * take effect in process, which cuts the audio into blocks of at most blockSize frames. State is
 * saved as the host format's own record, and restoring it to a VST3 module first offers the
 * component part as a preset to learn whether the module accepts it.
 */
#include "HostedPlugin.h"

#include "ParameterNaming.h"
#include "ParameterTable.h"
#include "ParameterValueText.h"
#include "Vst3HostRecord.h"
#include "Vst3PresetFormat.h"

#include <lilv/lilv.h>

#include <algorithm>
#include <functional>

namespace
{
// Being noreturn, it may end a branch that sets nothing, such as the constructor's last one, where
// description would otherwise be used while null.
[[noreturn]] void hostingFailure (const juce::String& message) { throw HostingError (message.toStdString()); }

std::unique_ptr<juce::PluginDescription> findVst3 (juce::VST3PluginFormat& format, const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
        hostingFailure ("no VST3 plug-in could be loaded from " + bundle.getFullPathName());
    // Only the first type found is used; the array gives up ownership of it here.
    return std::unique_ptr<juce::PluginDescription> (found.removeAndReturn (0));
}

// The URIs of the plug-ins a bundle describes, read from its manifest by the LV2
// host's own library in a world of its own, which loads nothing else.
juce::StringArray lv2PluginUris (const juce::File& bundle)
{
    auto* world = lilv_world_new();
    // Lilv expects a bundle URI to end in a slash, and the comparison below needs the same form.
    auto* bundleUri = lilv_new_file_uri (world, nullptr, juce::File::addTrailingSeparator (bundle.getFullPathName()).toRawUTF8());
    lilv_world_load_bundle (world, bundleUri);

    juce::StringArray uris;
    const auto* plugins = lilv_world_get_all_plugins (world);
    LILV_FOREACH (plugins, i, plugins)
    {
        const auto* plugin = lilv_plugins_get (plugins, i);
        if (lilv_node_equals (lilv_plugin_get_bundle_uri (plugin), bundleUri))
            uris.add (lilv_node_as_uri (lilv_plugin_get_uri (plugin)));
    }
    // The URIs were copied into juce strings above, so they outlive the world that owned the
    // originals.
    lilv_node_free (bundleUri);
    lilv_world_free (world);
    return uris;
}

// Both sides are resolved first, so a standard folder that is itself a symbolic link still matches
// the folder it points to.
bool isOneOf (const juce::File& folder, const juce::FileSearchPath& folders)
{
    for (int i = 0; i < folders.getNumPaths(); ++i)
        if (folders[i].getLinkedTarget() == folder.getLinkedTarget())
            return true;
    return false;
}

// The LV2 host finds plug-ins by URI among the bundles it has loaded, and it
// loads the standard folders first. A bundle elsewhere is loaded from a folder
// holding only a link to it; if its plug-in is also in a standard folder, the
// host would run that copy instead, so that is refused.
std::unique_ptr<juce::PluginDescription> findLv2 (juce::LV2PluginFormat& format,
                                                  const juce::File& bundle,
                                                  const juce::File& folder)
{
    if (! bundle.getChildFile ("manifest.ttl").existsAsFile())
        hostingFailure (bundle.getFullPathName() + " is not an LV2 bundle (it has no manifest.ttl)");
    const auto uris = lv2PluginUris (bundle);
    if (uris.isEmpty())
        hostingFailure (bundle.getChildFile ("manifest.ttl").getFullPathName() + " describes no plug-in");
    // A bundle describing several plug-ins is represented by its first URI.
    const auto& uri = uris[0];

    const auto standardFolders = format.getDefaultLocationsToSearch();
    if (! isOneOf (bundle.getParentDirectory(), standardFolders))
    {
        // This check has to precede the search of the link folder, since after that the URI could
        // be found through the link itself.
        if (format.searchPathsForPlugins ({}, true, false).contains (uri))
            hostingFailure (uri + " is also installed in a standard LV2 folder (" + standardFolders.toString()
                            + "), and the LV2 host would load that copy instead");

        if (! folder.createDirectory()
            || ! bundle.createSymbolicLink (folder.getChildFile (bundle.getFileName()), true))
            hostingFailure ("cannot prepare a search folder for " + bundle.getFullPathName());
        format.searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), true, false);
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, uri);
    if (found.isEmpty())
        hostingFailure ("the LV2 host finds no plug-in " + uri + " in " + bundle.getFullPathName());
    return std::unique_ptr<juce::PluginDescription> (found.removeAndReturn (0));
}

void useStereoBuses (juce::AudioPluginInstance& instance)
{
    auto layout = instance.getBusesLayout();
    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        hostingFailure (instance.getName() + " has no audio input or no audio output");

    // Only the first bus on each side is changed; further ones, such as a side chain, keep the
    // layout the plug-in reported.
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    if (! instance.setBusesLayout (layout))
        hostingFailure (instance.getName() + " does not run with a stereo input and output");
}

HostedParameterNames namesOf (const juce::AudioProcessorParameter& parameter)
{
    constexpr int textLength = 1024;
    const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter);
    // A parameter without a host-visible ID is known by its index, so the third one answers to
    // "2".
    const auto hostId = hosted != nullptr ? hosted->getParameterID() : juce::String (parameter.getParameterIndex());
    return { hostId.toStdString(), parameter.getName (textLength).toStdString() };
}

Vst3PresetFormat::Bytes bytesOf (const juce::MemoryBlock& block)
{
    const auto* begin = static_cast<const std::uint8_t*> (block.getData());
    return { begin, begin + block.getSize() };
}
} // namespace

HostedPlugin::ScopedFolder::~ScopedFolder()
{
    // The folder is unset for a VST3 module, and then nothing is deleted. By default
    // deleteRecursively does not follow symbolic links, so the link goes and the user's bundle
    // stays.
    if (folder != juce::File())
        folder.deleteRecursively();
}

HostedPlugin::HostedPlugin (const juce::File& bundle, double sampleRate, int largestBlockSize)
    : rate (sampleRate), blockSize (largestBlockSize)
{
    if (! bundle.exists())
        hostingFailure ("no module at " + bundle.getFullPathName());

    std::unique_ptr<juce::PluginDescription> description;
    if (bundle.hasFileExtension ("vst3"))
    {
        auto vst3 = std::make_unique<juce::VST3PluginFormat>();
        description = findVst3 (*vst3, bundle);
        format = std::move (vst3);
    }
    else if (bundle.hasFileExtension ("lv2"))
    {
        auto lv2 = std::make_unique<juce::LV2PluginFormat>();
        // The path is stored in the member before findLv2 creates the folder, so the folder is
        // removed even if a later step throws. The random part of the name keeps instances from
        // sharing a folder.
        lv2SearchFolder.folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                     .getChildFile ("velunor-lv2-" + juce::Uuid().toString());
        description = findLv2 (*lv2, bundle, lv2SearchFolder.folder);
        format = std::move (lv2);
    }
    else
    {
        hostingFailure ("--plugin expects a .vst3 or an .lv2 bundle, got " + bundle.getFullPathName());
    }

    juce::String error;
    plugin = format->createInstanceFromDescription (*description, sampleRate, blockSize, error);
    if (plugin == nullptr)
        hostingFailure ("cannot load " + bundle.getFullPathName() + ": " + error);

    // The layout must be settled before the channels are counted and the plug-in is prepared.
    useStereoBuses (*plugin);
    // The plug-in works in place, so the buffer needs the larger of the two counts: stereo with a
    // stereo side chain has 4 inputs and 2 outputs, giving 4 channels. The 2 guarantees the
    // channels that process copies.
    const auto channels = std::max ({ 2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels() });
    buffer.setSize (channels, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
}

HostedPlugin::~HostedPlugin()
{
    // Resources are released while the format is still alive; the members then go in reverse
    // order: instance, format, search folder.
    if (plugin != nullptr)
        plugin->releaseResources();
}

bool HostedPlugin::isVst3() const { return plugin->getPluginDescription().pluginFormatName == "VST3"; }

void HostedPlugin::prepare (double sampleRate)
{
    rate = sampleRate;
    // The block size is unchanged, so the buffer can stay as it is.
    plugin->releaseResources();
    plugin->prepareToPlay (sampleRate, blockSize);
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (const std::string& typed) const
{
    const auto& parameters = plugin->getParameters();
    // Identifiers are tried on all parameters before names. If "time" is the name of parameter 0
    // and the identifier of parameter 3, parameter 3 is returned.
    for (auto* parameter : parameters)
        if (answersToIdentifier (namesOf (*parameter), typed))
            return parameter;
    for (auto* parameter : parameters)
        if (answersToName (namesOf (*parameter), typed))
            return parameter;
    return nullptr;
}

std::string HostedPlugin::identifierOf (const juce::AudioProcessorParameter& parameter) const
{
    // VST3 hosts see only a hash of each identifier, so the product's own list is
    // how the names a user types are shown.
    std::vector<std::string> productIdentifiers;
    for (const auto& info : velunor::parameterTable)
        productIdentifiers.emplace_back (info.id);
    return identifierToShow (namesOf (parameter), productIdentifiers);
}

bool HostedPlugin::set (const std::string& identifier, const std::string& typedValue)
{
    auto* parameter = findParameter (identifier);
    if (parameter == nullptr)
        return false;
    const auto value = normalisedValueFor (*parameter, typedValue);
    // This tests whether the text could be converted, so a converted value of 0 still passes.
    if (! value)
        return false;
    parameter->setValue (*value);
    return true;
}

juce::MemoryBlock HostedPlugin::state() const
{
    juce::MemoryBlock block;
    plugin->getStateInformation (block);
    return block;
}

std::optional<juce::MemoryBlock> HostedPlugin::vst3ComponentStateIn (const juce::MemoryBlock& hostState)
{
    const auto record = velunor::records::readVst3HostRecord (hostState.getData(), hostState.getSize());
    // A record with an empty component part counts as no state, so restoreState refuses it.
    if (! record || record->componentState.empty())
        return std::nullopt;
    return juce::MemoryBlock (record->componentState.data(), record->componentState.size());
}

// The result says only that a VST3 client was visited, not that `use` succeeded, which is why
// restoreState keeps its own accepted flag.
bool HostedPlugin::withVst3Client (juce::AudioPluginInstance& instance, std::function<void (const juce::ExtensionsVisitor::VST3Client&)> use)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        std::function<void (const VST3Client&)> use;
        bool visited = false;

        void visitVST3Client (const VST3Client& client) override
        {
            visited = true;
            use (client);
        }
    };

    Visitor visitor;
    visitor.use = std::move (use);
    instance.getExtensions (visitor);
    return visitor.visited;
}

bool HostedPlugin::restoreState (const juce::MemoryBlock& hostState)
{
    if (isVst3())
    {
        const auto componentState = vst3ComponentStateIn (hostState);
        if (! componentState)
            return false;

        // It stays false if no client is visited, if the module's own preset cannot be read or if
        // setPreset refuses.
        bool accepted = false;
        withVst3Client (*plugin, [&] (const juce::ExtensionsVisitor::VST3Client& client)
        {
            // A preset names the module's class; the module's own preset says which.
            const auto own = Vst3PresetFormat::read (bytesOf (client.getPreset()));
            if (! own)
                return;
            const auto preset = Vst3PresetFormat::write ({ own->classId, bytesOf (*componentState) });
            accepted = client.setPreset (juce::MemoryBlock (preset.data(), preset.size()));
        });
        // Returning before setStateInformation keeps a refused state from reaching the module a
        // second time.
        if (! accepted)
            return false;
    }

    // The whole record, the controller's part too, as a host restores a project.
    plugin->setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
    return true;
}

void HostedPlugin::process (float* left, float* right, size_t frames)
{
    // With a block size of 512, 1200 frames are played as 512, 512 and 176.
    for (size_t start = 0; start < frames; start += static_cast<size_t> (blockSize))
    {
        const auto count = static_cast<int> (std::min (frames - start, static_cast<size_t> (blockSize)));
        // This buffer only refers to the member's memory, so a shorter last block needs no
        // resizing. Clearing it silences the channels beyond the two copied in.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), count);
        block.clear();
        block.copyFrom (0, 0, left + start, count);
        block.copyFrom (1, 0, right + start, count);
        plugin->processBlock (block, midi);
        // The plug-in may have written MIDI output here; without clearing, the next block would
        // receive it as input.
        midi.clear();
        std::copy_n (block.getReadPointer (0), count, left + start);
        std::copy_n (block.getReadPointer (1), count, right + start);
    }
}
