// velunor-snapshot: writes the editor of a fresh plug-in instance as a PNG, so
// the window can be looked at without a host or a display.
//
//   velunor-snapshot out.png [--set id=value ...]

#include "CorvanelAudioProcessor.h"
#include "ParameterSetting.h"
#include "ParameterTable.h"
#include "ParameterValueText.h"
#include "TextMatching.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int usageError = 2;
constexpr int writeError = 1;

int printUsage()
{
    std::cerr << "usage: velunor-snapshot out.png [--set id=value ...]\n"
                 "  value: a plain number in the parameter's units (--set predelay=120,\n"
                 "         --set predelay=\"120 ms\", --set quality=3) or a name the parameter\n"
                 "         shows, in any letter case (--set freeze=on --set quality=\"scorched cassette\")\n";
    return usageError;
}

// Sets the parameter a setting names, as a host would; returns a message when it cannot.
std::string applySetting (CorvanelAudioProcessor& processor, const ParameterSetting& setting)
{
    auto* parameter = processor.parameterState.getParameter (setting.identifier);
    if (parameter == nullptr)
    {
        std::vector<std::string> identifiers;
        for (const auto& info : velunor::parameterTable)
            identifiers.emplace_back (info.id);
        return "no parameter \"" + setting.identifier + "\"; the parameters are: " + joined (identifiers, ", ");
    }

    const auto value = normalisedValueFor (*parameter, setting.valueText);
    if (! value)
        return setting.identifier + " cannot be \"" + setting.valueText + "\"; it takes " + valuesTakenBy (*parameter);

    parameter->setValueNotifyingHost (*value);
    return {};
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream appends, so start from an empty file.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (! stream.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;

    if (argc < 2)
        return printUsage();

    const auto outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));

    std::vector<ParameterSetting> settings;
    for (int i = 2; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (argument != "--set" || i + 1 >= argc)
            return printUsage();

        const auto setting = parseSetting (argv[++i]);
        if (! setting)
            return printUsage();

        settings.push_back (*setting);
    }

    CorvanelAudioProcessor processor;

    for (const auto& setting : settings)
    {
        const auto error = applySetting (processor, setting);
        if (! error.empty())
        {
            std::cerr << "velunor-snapshot: " << error << "\n";
            return usageError;
        }
    }

    // Opened the way a host opens it, after the parameters are set, so the
    // attachments show the values above.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    processor.editorBeingDeleted (editor.get());
    editor.reset();

    if (! writePng (image, outputFile))
    {
        std::cerr << "velunor-snapshot: cannot write " << outputFile.getFullPathName() << "\n";
        return writeError;
    }

    std::cout << outputFile.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    return 0;
}
