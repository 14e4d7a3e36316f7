#include "StateFile.h"

#include "FileReplacement.h"
#include "RenderFailure.h"
#include "SavedStateText.h"
#include "WellFormedUtf8.h"

#include <string_view>

namespace
{
// The framework's hosts read a state file in this very process, and its XML reader
// hangs or reads out of bounds on damaged text: the file passes the checks the
// module applies to its own state before either host sees it.
bool isSafeToHandOver (const HostedPlugin& plugin, const juce::MemoryBlock& state)
{
    constexpr auto limits = StateTextLimits::hostRecord();

    // The LV2 host keeps a state as Turtle text, the VST3 host as an XML block.
    if (! plugin.isVst3())
    {
        const std::string_view text (static_cast<const char*> (state.getData()), state.getSize());
        return text.size() <= limits.maxTextBytes && isWellFormedUtf8 (text);
    }

    return findSafeStateText (state.getData(), state.getSize(), limits).has_value();
}

// No state a host keeps comes near this. Reading stops here, so that a device
// or an endless pipe given as the state file cannot fill the memory.
constexpr size_t largestStateFileBytes = 64 * 1024 * 1024;

bool readStateFile (const juce::File& file, juce::MemoryBlock& state)
{
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return false;
    stream.readIntoMemoryBlock (state, static_cast<juce::pointer_sized_int> (largestStateFileBytes + 1));
    return true;
}

// Whether the bytes are a state as the module's host format keeps it: for the
// VST3 host an XML block <VST3PluginState> holding the module's own state in
// <IComponent>, for the LV2 host Turtle text about the plug-in. Given anything
// else (an audio file, a module's raw state, noise) the host changes nothing
// and says nothing, and the render would run with the defaults.
bool isStateTheHostLoads (HostedPlugin& plugin, const juce::MemoryBlock& state)
{
    if (plugin.isVst3())
        return HostedPlugin::vst3ComponentStateIn (state).has_value();
    return state.toString().contains ("<" + plugin.instance().getPluginDescription().fileOrIdentifier + ">");
}
} // namespace

void loadStateFile (HostedPlugin& plugin, const juce::File& file)
{
    const auto name = file.getFullPathName().toStdString();
    const auto format = plugin.instance().getPluginDescription().pluginFormatName.toStdString();
    juce::MemoryBlock state;
    if (! file.existsAsFile() || ! readStateFile (file, state))
        throw RenderFailure (ExitCode::input, "cannot read the state file " + name);
    if (state.isEmpty())
        throw RenderFailure (ExitCode::input, "the state file " + name + " is empty");
    if (state.getSize() > largestStateFileBytes)
        throw RenderFailure (ExitCode::input, "the state file " + name + " is too large to be a saved state");
    // The safety checks come first: telling what the bytes are means reading them as XML.
    if (! isSafeToHandOver (plugin, state) || ! isStateTheHostLoads (plugin, state))
        throw RenderFailure (ExitCode::input, "the state file " + name + " is not a state that --save-state writes for this "
                                                  + format + " module");
    if (! plugin.restoreState (state))
        throw RenderFailure (ExitCode::input, "the state file " + name + " holds settings that "
                                                  + plugin.instance().getName().toStdString() + " refuses");
}

void saveStateFile (HostedPlugin& plugin, FileReplacement& file)
{
    const auto state = plugin.state();
    file.write (state.getData(), state.getSize());
}
