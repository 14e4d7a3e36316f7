#include "RenderCommand.h"

#include "DemoSignal.h"
#include "HostedModule.h"
#include "HostedParameters.h"
#include "InputAudio.h"
#include "Interruption.h"
#include "NamedFiles.h"
#include "PresetFile.h"
#include "RenderFailure.h"
#include "RenderLoop.h"
#include "RenderReport.h"
#include "StateFile.h"
#include "WavOutput.h"

#include <cmath>
#include <iostream>

namespace
{
// Without --tail the render goes on until the output has gone quiet, but never
// longer than this after the input: a frozen or self-oscillating tail would
// otherwise never end.
constexpr double tailLimitSeconds = 60.0;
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

// Every file the render reads or writes, under the role the command line gives it.
std::vector<NamedFile> namedFiles (const RenderOptions& options)
{
    const auto named = [] (const char* role, const std::string& path, bool written)
    { return NamedFile { role, fileFromArgument (path).getFullPathName().toStdString(), written }; };

    std::vector<NamedFile> files { named ("the input", options.inputPath, false),
                                   named ("the output", options.outputPath, true) };
    if (! options.stateToLoad.empty())
        files.push_back (named ("the --state file", options.stateToLoad, false));
    if (! options.stateToSave.empty())
        files.push_back (named ("the --save-state file", options.stateToSave, true));
    if (! options.presetToLoad.empty())
        files.push_back (named ("the --preset file", options.presetToLoad, false));
    if (! options.presetToSave.empty())
        files.push_back (named ("the --save-preset file", options.presetToSave, true));
    return files;
}

// Before any work: a render must not write over a file it reads or writes too,
// nor over a folder.
void requireUsableFileNames (const RenderOptions& options)
{
    const auto files = namedFiles (options);
    if (const auto clash = sharedFileAmong (files))
        throw RenderFailure (ExitCode::commandLine, *clash);
    if (const auto folder = folderInPlaceOfOutput (files))
        throw RenderFailure (ExitCode::output, *folder);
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

int64_t framesIn (double seconds, double sampleRate)
{
    return static_cast<int64_t> (std::llround (std::max (0.0, seconds) * sampleRate));
}

// How long the progress bar expects the tail to be: what was asked, or what the
// module reports, within the limit.
double expectedTailSeconds (juce::AudioPluginInstance& instance, const RenderOptions& options)
{
    if (options.tailSeconds)
        return *options.tailSeconds;
    const auto reported = instance.getTailLengthSeconds();
    return reported >= 0.0 && reported <= tailLimitSeconds ? reported : tailLimitSeconds;
}

void warnOfShortInput (const InputAudio& input, const juce::File& file)
{
    InputLength length;
    length.inputName = file.getFullPathName().toStdString();
    length.sampleRate = input.reader->sampleRate;
    length.declaredFrames = input.declaredFrames;
    length.framesHeld = input.frames();
    if (const auto notice = shortInputNotice (length))
        std::cerr << "velunor-render: " << *notice << std::endl;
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
    requireUsableFileNames (options);
    const auto inputFile = fileFromArgument (options.inputPath);
    const auto outputFile = fileFromArgument (options.outputPath);
    requireWritableFolder (outputFile);
    if (! options.stateToSave.empty())
        requireWritableFolder (fileFromArgument (options.stateToSave));
    if (! options.presetToSave.empty())
        requireWritableFolder (fileFromArgument (options.presetToSave));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto input = openInputAudio (formats, inputFile);
    warnOfShortInput (input, inputFile);

    const auto sampleRate = input.reader->sampleRate;
    HostedModule module (moduleFile (options), sampleRate, options.blockSize);
    auto& instance = module.instance();
    // Refused before anything is rendered, so that no output is written for nothing.
    if (! options.presetToSave.empty())
        requireVst3Presets (instance, "--save-preset");
    setUp (instance, options);

    const auto tailFrames = framesIn (options.tailSeconds.value_or (tailLimitSeconds), sampleRate);
    const auto expectedSeconds = static_cast<double> (input.frames()) / sampleRate + expectedTailSeconds (instance, options);

    // From here on files are written, and removed if the render is interrupted.
    interruptBetweenBlocks();
    constexpr int outputChannels = 2;
    WavOutput output (outputFile, sampleRate, outputChannels, options.bitsPerSample);
    TerminalProgress progress (! options.quiet, expectedSeconds);
    const auto result = renderThrough (instance, *input.reader, output, options.blockSize, tailFrames, progress);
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
    facts.nonFiniteSamples = result.levels.nonFiniteSamples();
    if (! options.tailSeconds && result.endedAtLength)
        facts.tailLimitSeconds = tailLimitSeconds;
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
    if (const auto folder = folderInPlaceOfOutput ({ { "the demo input", file.getFullPathName().toStdString(), true } }))
        throw RenderFailure (ExitCode::output, *folder);
    requireWritableFolder (file);
    WavOutput output (file, demoSampleRate, 2, options.bitsPerSample);
    output.write (buffer, frames);
    output.commit();
}
