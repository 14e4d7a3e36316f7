/*
 * Loads a plug-in bundle through the host format its extension calls for and leaves it prepared
 * with stereo main buses. The constructor finds a description, creates the instance from it, sets
 * the layout and then prepares it; a failure at one of these steps throws RenderFailure with the
 * module exit code. The LV2 path may also need a temporary search folder, which has to outlive the
 * format and the instance.
 */
#include "HostedModule.h"

#include "Lv2Manifest.h"
#include "RenderFailure.h"

namespace
{
[[noreturn]] void moduleFailure (const juce::String& message)
{
    throw RenderFailure (ExitCode::module, message.toStdString());
}

std::unique_ptr<juce::PluginDescription> findVst3 (juce::VST3PluginFormat& format, const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    // A bundle may describe several types; the first is taken, and removeAndReturn passes its
    // ownership from the array to the caller.
    if (found.isEmpty())
        moduleFailure ("no VST3 plug-in could be loaded from " + bundle.getFullPathName());
    return std::unique_ptr<juce::PluginDescription> (found.removeAndReturn (0));
}

bool isOneOf (const juce::File& folder, const juce::FileSearchPath& folders)
{
    // Links are resolved on both sides, so a standard folder that is reached through a symbolic
    // link is still recognised.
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
    const auto manifest = bundle.getChildFile ("manifest.ttl");
    if (! manifest.existsAsFile())
        moduleFailure (bundle.getFullPathName() + " is not an LV2 bundle (it has no manifest.ttl)");
    const auto uris = lv2PluginUris (manifest.loadFileAsString().toStdString());
    if (uris.empty())
        moduleFailure (manifest.getFullPathName() + " describes no plug-in");
    // Only the first URI in the manifest is used; other plug-ins in the same bundle are ignored.
    const juce::String uri (uris.front());

    const auto standardFolders = format.getDefaultLocationsToSearch();
    if (! isOneOf (bundle.getParentDirectory(), standardFolders))
    {
        // Asked before the linked folder is searched, so that a match comes from a copy found
        // elsewhere and not from this bundle.
        if (format.searchPathsForPlugins ({}, true, false).contains (uri))
            moduleFailure (uri + " is also installed in a standard LV2 folder (" + standardFolders.toString()
                           + "), and the LV2 host would load that copy instead");

        if (! folder.createDirectory()
            || ! bundle.createSymbolicLink (folder.getChildFile (bundle.getFileName()), true))
            moduleFailure ("cannot prepare a search folder for " + bundle.getFullPathName());
        // Searching the folder makes the host load the linked bundle, so that the lookup by URI
        // below can find it.
        format.searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), true, false);
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, uri);
    if (found.isEmpty())
        moduleFailure ("the LV2 host finds no plug-in " + uri + " in " + bundle.getFullPathName());
    return std::unique_ptr<juce::PluginDescription> (found.removeAndReturn (0));
}

void useStereoBuses (juce::AudioPluginInstance& instance)
{
    // Works on a copy of the current layout and changes only the first input and output bus;
    // further buses, such as a sidechain, keep the arrangement they had.
    auto layout = instance.getBusesLayout();
    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        moduleFailure (instance.getName() + " has no audio input or no audio output");

    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    if (! instance.setBusesLayout (layout))
        moduleFailure (instance.getName() + " does not run with a stereo input and output");
}
} // namespace

HostedModule::ScopedFolder::~ScopedFolder()
{
    // An empty path means that no LV2 folder was named, as for a VST3 bundle, so nothing is
    // deleted. deleteRecursively does not follow symbolic links by default, so it removes the link
    // and leaves the bundle itself alone.
    if (folder != juce::File())
        folder.deleteRecursively();
}

HostedModule::HostedModule (const juce::File& bundle, double sampleRate, int blockSize)
{
    if (! bundle.exists())
        moduleFailure ("no module at " + bundle.getFullPathName());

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
        // The path is stored in the member before findLv2 creates the folder. If a later step
        // throws, the destructor of this class does not run, but members already constructed are
        // destroyed, and this one removes the folder. The UUID keeps simultaneous renders apart.
        lv2SearchFolder.folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                     .getChildFile ("velunor-render-lv2-" + juce::Uuid().toString());
        description = findLv2 (*lv2, bundle, lv2SearchFolder.folder);
        // The format is kept as a member because the instance depends on it for as long as it
        // lives.
        format = std::move (lv2);
    }
    else
    {
        moduleFailure ("--plugin expects a .vst3 or an .lv2 bundle, got " + bundle.getFullPathName());
    }

    juce::String error;
    plugin = format->createInstanceFromDescription (*description, sampleRate, blockSize, error);
    if (plugin == nullptr)
        moduleFailure ("cannot load " + bundle.getFullPathName() + ": " + error);

    // The layout has to be settled before prepareToPlay, where a plug-in allocates for its channel
    // count.
    useStereoBuses (*plugin);
    plugin->prepareToPlay (sampleRate, blockSize);
}

// Resources are released while the plug-in is still whole. The members then go in reverse order of
// declaration: the plug-in, its format, and last the search folder.
HostedModule::~HostedModule()
{
    if (plugin != nullptr)
        plugin->releaseResources();
}
