#include "RenderCommand.h"

#include "AudioFiles.h"
#include "DemoSignal.h"
#include "HostedModule.h"
#include "HostedParameters.h"
#include "PresetFile.h"
#include "RenderFailure.h"
#include "RenderLoop.h"
#include "RenderReport.h"
#include "StateFile.h"

#include <cmath>
#include <filesystem>
#include <iostream>

namespace
{
// Without --tail a module that reports an endless tail is cut here.
constexpr double longestReportedTailSeconds = 60.0;
constexpr double listingSampleRate = 48000.0;

juce::File fileFromArgument (const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
}

juce::File moduleFile (const RenderOptions& options)
{
    if (! options.modulePath.empty())
        return fileFromArgument (options.modulePath);

    const juce::File builtAlongside (VELUNOR_DEFAULT_MODULE);
    if (! builtAlongside.exists())
        throw RenderFailure (ExitCode::module, "no module at " + builtAlongside.getFullPathName().toStdString()
                                                   + "; build the Velunor_VST3 target or pass --plugin PATH");
    return builtAlongside;
}

// Symbolic links and "dir/../" spellings of the input are the input too.
bool sameFileOnDisk (const juce::File& a, const juce::File& b)
{
    namespace fs = std::filesystem;
    const fs::path pathA (a.getFullPathName().toStdString());
    const fs::path pathB (b.getFullPathName().toStdString());
    std::error_code error;
    if (fs::equivalent (pathA, pathB, error))
        return true;
    return fs::weakly_canonical (pathA, error) == fs::weakly_canonical (pathB, error);
}

void requireWritableFolder (const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory() || ! folder.hasWriteAccess())
        throw RenderFailure (ExitCode::output, "cannot write into " + folder.getFullPathName().toStdString());
}

void setUp (juce::AudioPluginInstance& instance, const RenderOptions& options)
{
    if (! options.stateToLoad.empty())
        loadStateFile (instance, fileFromArgument (options.stateToLoad));
    if (! options.presetToLoad.empty())
        loadPresetFile (instance, fileFromArgument (options.presetToLoad));
    applyParameterSettings (instance, options.settings);
}

int64_t tailFramesFor (juce::AudioPluginInstance& instance, const RenderOptions& options, double sampleRate)
{
    auto seconds = options.tailSeconds.value_or (instance.getTailLengthSeconds());
    if (! options.tailSeconds && ! (seconds <= longestReportedTailSeconds))
        seconds = longestReportedTailSeconds;
    return static_cast<int64_t> (std::llround (std::max (0.0, seconds) * sampleRate));
}

int listParameters (const RenderOptions& options)
{
    HostedModule module (moduleFile (options), listingSampleRate, options.blockSize);
    setUp (module.instance(), options);
    std::cout << parameterTable (module.instance()) << std::flush;
    return static_cast<int> (ExitCode::done);
}

int render (const RenderOptions& options)
{
    const auto inputFile = fileFromArgument (options.inputPath);
    const auto outputFile = fileFromArgument (options.outputPath);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto input = openInputAudio (formats, inputFile);

    if (sameFileOnDisk (inputFile, outputFile))
        throw RenderFailure (ExitCode::commandLine, "the output would overwrite the input " + inputFile.getFullPathName().toStdString());
    requireWritableFolder (outputFile);
    if (! options.stateToSave.empty())
        requireWritableFolder (fileFromArgument (options.stateToSave));
    if (! options.presetToSave.empty())
        requireWritableFolder (fileFromArgument (options.presetToSave));

    const auto sampleRate = input->sampleRate;
    HostedModule module (moduleFile (options), sampleRate, options.blockSize);
    auto& instance = module.instance();
    // Refused before anything is rendered, so that no output is written for nothing.
    if (! options.presetToSave.empty())
        requireVst3Presets (instance, "--save-preset");
    setUp (instance, options);

    const auto inputFrames = static_cast<int64_t> (input->lengthInSamples);
    const auto tailFrames = tailFramesFor (instance, options, sampleRate);

    constexpr int outputChannels = 2;
    WavOutput output (outputFile, sampleRate, outputChannels, options.bitsPerSample);
    TerminalProgress progress (! options.quiet, static_cast<double> (inputFrames + tailFrames) / sampleRate);
    const auto result = renderThrough (instance, *input, output, options.blockSize, tailFrames, progress);
    progress.finish();
    output.commit();

    if (! options.stateToSave.empty())
        saveStateFile (instance, fileFromArgument (options.stateToSave));
    if (! options.presetToSave.empty())
        savePresetFile (instance, fileFromArgument (options.presetToSave));

    RenderFacts facts;
    facts.outputName = outputFile.getFullPathName().toStdString();
    facts.seconds = static_cast<double> (result.frames) / sampleRate;
    facts.channels = outputChannels;
    facts.sampleRate = sampleRate;
    facts.bitsPerSample = options.bitsPerSample;
    facts.peak = result.levels.peak();
    facts.rms = result.levels.rms();
    facts.cpuSeconds = result.cpuSeconds;
    std::cout << summaryLine (facts) << std::endl;
    return static_cast<int> (ExitCode::done);
}
} // namespace

int runRenderCommand (const RenderOptions& options)
{
    if (options.mode == RenderOptions::Mode::listParameters)
        return listParameters (options);
    return render (options);
}

void writeDemoInput (const RenderOptions& options)
{
    constexpr double demoSampleRate = 48000.0;
    const auto signal = makeDemoSignal (demoSampleRate);
    const auto frames = static_cast<int> (signal.left.size());

    juce::AudioBuffer<float> buffer (2, frames);
    buffer.copyFrom (0, 0, signal.left.data(), frames);
    buffer.copyFrom (1, 0, signal.right.data(), frames);

    const auto file = fileFromArgument (options.outputPath);
    requireWritableFolder (file);
    WavOutput output (file, demoSampleRate, 2, options.bitsPerSample);
    output.write (buffer, frames);
    output.commit();
}
