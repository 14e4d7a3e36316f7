// velunor-snapshot: writes the editor of a fresh plug-in instance as a PNG, so
// the window can be looked at without a host or a display.
//
//   velunor-snapshot out.png [--set id=value ...]

#include "CorvanelAudioProcessor.h"
#include "ParameterAssignment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>
#include <vector>

namespace
{
constexpr int usageError = 2;
constexpr int writeError = 1;

int printUsage()
{
    std::cerr << "usage: velunor-snapshot out.png [--set id=value ...]\n"
                 "  value: a plain value (--set predelay=120) or a text the parameter\n"
                 "         prints (--set freeze=On --set quality=\"Scorched Cassette\")\n";
    return usageError;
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

    std::vector<ParameterAssignment> assignments;
    for (int i = 2; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (argument != "--set" || i + 1 >= argc)
            return printUsage();

        const auto assignment = parseAssignment (juce::String (argv[++i]));
        if (! assignment)
            return printUsage();

        assignments.push_back (*assignment);
    }

    CorvanelAudioProcessor processor;

    for (const auto& assignment : assignments)
    {
        const auto error = applyAssignment (processor.parameterState, assignment);
        if (error.isNotEmpty())
        {
            std::cerr << "velunor-snapshot: " << error << "\n";
            return usageError;
        }
    }

    // Opened the way a host opens it, after the parameters are set, so the
    // attachments show the values above.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    editor.reset();

    if (! writePng (image, outputFile))
    {
        std::cerr << "velunor-snapshot: cannot write " << outputFile.getFullPathName() << "\n";
        return writeError;
    }

    std::cout << outputFile.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    return 0;
}
