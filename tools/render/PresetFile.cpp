#include "PresetFile.h"

#include "FileReplacement.h"
#include "HostedPlugin.h"
#include "RenderFailure.h"
#include "Vst3PresetFormat.h"

#include <functional>
#include <optional>

namespace
{
// Hands the module's VST3 preset interface to `use`; a module of another format has none.
void withVst3Module (juce::AudioPluginInstance& instance, const char* option,
                     std::function<void (const juce::ExtensionsVisitor::VST3Client&)> use)
{
    if (! HostedPlugin::withVst3Client (instance, std::move (use)))
        throw RenderFailure (ExitCode::commandLine, std::string (option) + " needs a VST3 module; "
                                                        + instance.getPluginDescription().pluginFormatName.toStdString()
                                                        + " modules have no VST3 presets");
}

void withNothing (const juce::ExtensionsVisitor::VST3Client&) {}

std::optional<Vst3PresetFormat::Contents> contentsOf (const juce::MemoryBlock& bytes)
{
    const auto* begin = static_cast<const std::uint8_t*> (bytes.getData());
    return Vst3PresetFormat::read ({ begin, begin + bytes.getSize() });
}

// No preset of a module comes near this (Velunor's are about a kilobyte). Reading
// stops here, so that a file claiming gigabytes cannot fill the memory.
constexpr juce::int64 largestPresetFileBytes = 4 * 1024 * 1024;

[[noreturn]] void unreadable (const juce::File& file, const std::string& why)
{
    throw RenderFailure (ExitCode::input, "cannot load the preset " + file.getFullPathName().toStdString() + ": " + why);
}
} // namespace

void requireVst3Presets (juce::AudioPluginInstance& instance, const char* option)
{
    withVst3Module (instance, option, withNothing);
}

void loadPresetFile (juce::AudioPluginInstance& instance, const juce::File& file)
{
    withVst3Module (instance, "--preset", [&] (const juce::ExtensionsVisitor::VST3Client& module)
    {
        juce::MemoryBlock bytes;
        if (! file.existsAsFile())
            unreadable (file, "there is no such file");
        if (file.getSize() == 0)
            unreadable (file, "the file is empty");
        if (file.getSize() > largestPresetFileBytes)
            unreadable (file, "the file is too large to be a preset");
        juce::FileInputStream stream (file);
        if (! stream.openedOk())
            unreadable (file, "the file cannot be read");
        stream.readIntoMemoryBlock (bytes, largestPresetFileBytes + 1);
        if (static_cast<juce::int64> (bytes.getSize()) > largestPresetFileBytes)
            unreadable (file, "the file is too large to be a preset");

        // Checked here first, so that a damaged file gets a clear message and never
        // reaches the module.
        const auto preset = contentsOf (bytes);
        if (! preset)
            unreadable (file, "it is not a VST3 preset file");

        // A preset the module writes names the class that this one must name.
        const auto own = contentsOf (module.getPreset());
        if (own && own->classId != preset->classId)
            unreadable (file, "it is the preset of another plug-in, not of " + instance.getName().toStdString());

        // The framework's host hands the file to the SDK's preset reader, which was not
        // made for damaged files: it gets a file written afresh from what was read.
        const auto rewritten = Vst3PresetFormat::write (*preset);
        if (! module.setPreset ({ rewritten.data(), rewritten.size() }))
            unreadable (file, instance.getName().toStdString() + " does not accept the state it holds");

        // The module tells its host of the new values once the load has returned, on
        // the message thread's next turn, which this program does not run. Handing the
        // module its own state again makes the framework's host read every value back.
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        instance.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    });
}

void savePresetFile (juce::AudioPluginInstance& instance, FileReplacement& file)
{
    withVst3Module (instance, "--save-preset", [&] (const juce::ExtensionsVisitor::VST3Client& module)
    {
        const auto preset = module.getPreset();
        if (preset.isEmpty())
            file.fail();
        file.write (preset.getData(), preset.getSize());
    });
}
