#include "StateFile.h"

#include "FileReplacement.h"
#include "Lv2HostRecord.h"
#include "RenderFailure.h"
#include "Vst3HostRecord.h"

#include <optional>

namespace
{
// No state a host keeps comes near this. Reading stops here, so that a device
// or an endless pipe given as the state file cannot fill the memory.
constexpr size_t largestStateFileBytes = velunor::records::largestVst3HostRecordBytes;

bool readStateFile (const juce::File& file, juce::MemoryBlock& state)
{
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return false;
    stream.readIntoMemoryBlock (state, static_cast<juce::pointer_sized_int> (largestStateFileBytes + 1));
    return true;
}

// The framework's hosts read a state with their own XML and Turtle readers, which
// were not made for damaged or hostile text, in this very process. So the file is
// read here by a strict reader of the record the host keeps (for the VST3 host an XML
// block <VST3PluginState> holding the module's own state in <IComponent>, for the LV2
// host Turtle text about the plug-in), and the host is handed a record written
// afresh from what was read. Anything else (an audio file, a module's raw state,
// noise, a record of the other format or another plug-in) gives nothing.
std::optional<juce::MemoryBlock> recordTheHostLoads (HostedPlugin& plugin, const juce::MemoryBlock& file)
{
    if (plugin.isVst3())
    {
        const auto record = velunor::records::readVst3HostRecord (file.getData(), file.getSize());
        if (! record)
            return std::nullopt;
        const auto rewritten = velunor::records::writeVst3HostRecord (*record);
        return juce::MemoryBlock (rewritten.data(), rewritten.size());
    }

    const auto record = velunor::records::readLv2HostRecord ({ static_cast<const char*> (file.getData()), file.getSize() });
    if (! record || record->pluginUri != plugin.instance().getPluginDescription().fileOrIdentifier.toStdString())
        return std::nullopt;
    const auto rewritten = velunor::records::writeLv2HostRecord (*record);
    return juce::MemoryBlock (rewritten.data(), rewritten.size());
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
    const auto record = recordTheHostLoads (plugin, state);
    if (! record)
        throw RenderFailure (ExitCode::input, "the state file " + name + " is not a state that --save-state writes for this "
                                                  + format + " module");
    if (! plugin.restoreState (*record))
        throw RenderFailure (ExitCode::input, "the state file " + name + " holds settings that "
                                                  + plugin.instance().getName().toStdString() + " refuses");
}

void saveStateFile (HostedPlugin& plugin, FileReplacement& file)
{
    const auto state = plugin.state();
    file.write (state.getData(), state.getSize());
}
