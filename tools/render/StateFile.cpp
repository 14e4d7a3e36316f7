#include "StateFile.h"

#include "RenderFailure.h"
#include "SavedStateText.h"
#include "WellFormedUtf8.h"

#include <string_view>

namespace
{
// The framework's hosts read a state file in this very process, and its XML reader
// hangs or reads out of bounds on damaged text: the file passes the checks the
// module applies to its own state before either host sees it.
bool isSafeToHandOver (const juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    constexpr auto limits = StateTextLimits::hostRecord();

    // The LV2 host keeps a state as Turtle text, the VST3 host as an XML block.
    if (instance.getPluginDescription().pluginFormatName == "LV2")
    {
        const std::string_view text (static_cast<const char*> (state.getData()), state.getSize());
        return text.size() <= limits.maxTextBytes && isWellFormedUtf8 (text);
    }

    return findSafeStateText (state.getData(), state.getSize(), limits).has_value();
}
} // namespace

void loadStateFile (juce::AudioPluginInstance& instance, const juce::File& file)
{
    juce::MemoryBlock state;
    if (! file.existsAsFile() || ! file.loadFileAsData (state))
        throw RenderFailure (ExitCode::input, "cannot read the state file " + file.getFullPathName().toStdString());
    if (state.isEmpty())
        throw RenderFailure (ExitCode::input, "the state file " + file.getFullPathName().toStdString() + " is empty");
    if (! isSafeToHandOver (instance, state))
        throw RenderFailure (ExitCode::input,
                             "the state file " + file.getFullPathName().toStdString() + " is damaged or not a saved state");

    instance.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}

void saveStateFile (juce::AudioPluginInstance& instance, const juce::File& file)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    if (! temporary.getFile().replaceWithData (state.getData(), state.getSize())
        || ! temporary.overwriteTargetFileWithTemporary())
        throw RenderFailure (ExitCode::output, "cannot write the state file " + file.getFullPathName().toStdString());
}
