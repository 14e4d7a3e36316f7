#include "StateFile.h"

#include "RenderFailure.h"

void loadStateFile (juce::AudioPluginInstance& instance, const juce::File& file)
{
    juce::MemoryBlock state;
    if (! file.existsAsFile() || ! file.loadFileAsData (state))
        throw RenderFailure (ExitCode::input, "cannot read the state file " + file.getFullPathName().toStdString());
    if (state.isEmpty())
        throw RenderFailure (ExitCode::input, "the state file " + file.getFullPathName().toStdString() + " is empty");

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
