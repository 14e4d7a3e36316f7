// velunor-preset-bank: turns the factory bank's source into the files hosts load.
//
//   velunor-preset-bank BANK.json OUTPUT_FOLDER
//
// writes OUTPUT_FOLDER/VST3/<name>.vstpreset for VST3 hosts, and for the LV2
// bundle OUTPUT_FOLDER/LV2/presets/<slug>.ttl and OUTPUT_FOLDER/LV2/manifest-presets.ttl.
// Files of presets no longer in the bank are removed.

#include "Lv2PresetTurtle.h"
#include "PresetBank.h"
#include "PresetStates.h"
#include "Vst3PresetFormat.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
void writeFile (const juce::File& file, const void* data, size_t size)
{
    // The folder, with any missing parents, has to exist before the write. replaceWithData goes
    // through a temporary file, so a failed write does not leave a half-written target.
    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (data, size))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}

void writeText (const juce::File& file, const juce::String& text)
{
    // The size is counted in UTF-8 bytes, not characters, and leaves out the terminating zero.
    writeFile (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Empties a folder of the files an earlier run wrote there.
void removeOld (const juce::File& folder, const juce::String& pattern)
{
    // Only files directly in the folder that match the pattern are deleted; subfolders are not
    // entered.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, pattern, juce::File::findFiles))
        if (! entry.getFile().deleteFile())
            throw std::runtime_error ("cannot remove " + entry.getFile().getFullPathName().toStdString());
}
} // namespace

// Exit codes are 0 for success, 1 for any failure reported by an exception and 2 for a wrong
// number of arguments, so build scripts can tell them apart.
int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: velunor-preset-bank BANK.json OUTPUT_FOLDER\n";
        return 2;
    }

    try
    {
        // The processor's parameter tree needs the framework's message machinery.
        const juce::ScopedJuceInitialiser_GUI framework;

        // getChildFile resolves relative arguments against the working directory and takes
        // absolute paths as they are.
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        const auto bankFile = cwd.getChildFile (juce::String::fromUTF8 (argv[1]));
        const auto output = cwd.getChildFile (juce::String::fromUTF8 (argv[2]));
        if (! bankFile.existsAsFile())
            throw std::runtime_error ("no bank at " + bankFile.getFullPathName().toStdString());

        // The bank is read before anything is deleted, so a malformed one leaves the earlier
        // output in place. Parameter values are checked later, preset by preset, in
        // processorStateFor.
        const auto presets = readPresetBank (bankFile.loadFileAsString());
        const juce::String pluginUri (JucePlugin_LV2URI);
        const auto vst3Folder = output.getChildFile ("VST3");
        const auto lv2Folder = output.getChildFile ("LV2");
        // The manifest lies one folder above the .ttl files removed here, so it is not deleted but
        // overwritten at the end.
        removeOld (vst3Folder, "*.vstpreset");
        removeOld (lv2Folder.getChildFile ("presets"), "*.ttl");

        for (const auto& preset : presets)
        {
            // One processor state serves both formats: LV2 stores it directly as text, while VST3
            // needs it wrapped as a component state first. The VST3 file carries the preset's name
            // and the LV2 file its slug.
            const auto state = processorStateFor (preset);
            const auto componentState = vst3ComponentStateFor (state);
            const auto* begin = static_cast<const std::uint8_t*> (componentState.getData());

            const auto file = Vst3PresetFormat::write ({ vst3AudioModuleClassId(),
                                                         { begin, begin + componentState.getSize() } });
            writeFile (vst3Folder.getChildFile (preset.name + ".vstpreset"), file.data(), file.size());
            writeText (lv2Folder.getChildFile (Lv2PresetTurtle::presetFileName (preset)),
                       Lv2PresetTurtle::presetFile (pluginUri, preset, state));
        }
        // Written last, so that every file the new manifest points to already exists.
        writeText (lv2Folder.getChildFile ("manifest-presets.ttl"), Lv2PresetTurtle::manifestEntries (pluginUri, presets));

        std::cout << "velunor-preset-bank: " << presets.size() << " presets in " << output.getFullPathName() << std::endl;
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "velunor-preset-bank: " << error.what() << std::endl;
        return 1;
    }
}
