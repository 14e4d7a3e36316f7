// velunor-sound-plots: measures how the built module sounds, for the README's plots.
//
//   velunor-sound-plots DATA_FOLDER [--plugin PATH]
//
// Renders test signals through the module (by default the Velunor.vst3 built
// beside this program) and writes into DATA_FOLDER the data files that the
// gnuplot scripts beside this program's sources draw, and figures.txt, the
// figures the README quotes. MakeSoundPlots.cmake runs both steps.

#include "Measurements.h"
#include "ParameterTable.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

void writeDataFile (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    if (! folder.getChildFile (name).replaceWithText (text))
        throw std::runtime_error ("cannot write " + folder.getChildFile (name).getFullPathName().toStdString());
}

juce::String levelText (double decibels)
{
    return std::isfinite (decibels) ? juce::String (decibels, 2) : juce::String ("NaN");
}

int main (int argc, char* argv[])
{
    const juce::StringArray arguments (argv + 1, argc - 1);
    if (arguments.size() != 1 && ! (arguments.size() == 3 && arguments[1] == "--plugin"))
    {
        std::cerr << "usage: velunor-sound-plots DATA_FOLDER [--plugin PATH]\n";
        return 2;
    }

    try
    {
        // Hosting needs the framework's message thread; this one becomes it.
        const juce::ScopedJuceInitialiser_GUI framework;
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        const auto folder = cwd.getChildFile (arguments[0]);
        const auto module = arguments.size() == 3 ? cwd.getChildFile (arguments[2]) : juce::File (VELUNOR_DEFAULT_MODULE);
        if (! folder.createDirectory())
            throw std::runtime_error ("cannot create " + folder.getFullPathName().toStdString());

        constexpr double firstSampleRate = 48000.0;
        constexpr int blockSize = 512;
        HostedPlugin reverb (module, firstSampleRate, blockSize);
        for (const auto& info : velunor::parameterTable)
            if (reverb.findParameter (info.id) == nullptr)
                throw std::runtime_error ("the module does not have Velunor's parameters");
        Figures figures;
        for (auto* measure : { measureDecayTimes, measureLevelFloor, measureFreeze, measureCharacters })
            for (auto& figure : measure (reverb, folder))
                figures.push_back (std::move (figure));

        juce::String text;
        for (const auto& [name, value] : figures)
            text << name << " " << juce::String (value, 3) << "\n";
        writeDataFile (folder, "figures.txt", text);
        std::cout << text;
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "velunor-sound-plots: " << error.what() << std::endl;
        return 1;
    }
}
