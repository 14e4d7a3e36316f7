/*
 * Carries out a command from parsed options to finished files: it lists the module's parameters or
 * renders an input through the module. Both ways load the module and prepare it with setUp(). A
 * render opens its input before the module, because the input's sample rate is what the module is
 * loaded with. Output, state and preset are first written as replacements and committed only at
 * the end, so a failure while rendering or saving keeps the earlier files. Hosting and input
 * errors become RenderFailure, which carries the exit code.
 */
#include "RenderCommand.h"

#include "DemoSignal.h"
#include "HostedParameters.h"
#include "HostedPlugin.h"
#include "Interruption.h"
#include "NamedFiles.h"
#include "PresetFile.h"
#include "RenderFailure.h"
#include "RenderLoop.h"
#include "RenderReport.h"
#include "SoundFileInput.h"
#include "SoundFileOutput.h"
#include "StateFile.h"

#include <cmath>
#include <iostream>
#include <optional>

namespace
{
// Without --tail the render goes on until the output has gone quiet, but never
// longer than this after the input: a frozen or self-oscillating tail would
// otherwise never end.
constexpr double tailLimitSeconds = 60.0;
// Listing has no input file to take a rate from, yet loading a module needs one.
constexpr double listingSampleRate = 48000.0;

// A relative path is taken from the working directory; getChildFile returns an absolute path as it
// stands.
juce::File fileFromArgument (const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
}

juce::File moduleFile (const RenderOptions& options)
{
    if (! options.modulePath.empty())
        return fileFromArgument (options.modulePath);

    // The default path is fixed when the tool is built. exists() accepts folders as well as files,
    // which matters because a VST3 module can be a bundle folder.
    const juce::File builtAlongside (VELUNOR_DEFAULT_MODULE);
    if (! builtAlongside.exists())
        throw RenderFailure (ExitCode::module, "no module at " + builtAlongside.getFullPathName().toStdString()
                                                   + "; build the Velunor_VST3 target or pass --plugin PATH");
    return builtAlongside;
}

std::unique_ptr<HostedPlugin> loadModule (const RenderOptions& options, double sampleRate)
{
    try
    {
        return std::make_unique<HostedPlugin> (moduleFile (options), sampleRate, options.blockSize);
    }
    catch (const HostingError& error)
    {
        throw RenderFailure (ExitCode::module, error.what());
    }
}

// Every file the render reads or writes, under the role the command line gives it.
std::vector<NamedFile> namedFiles (const RenderOptions& options)
{
    // Names are made absolute by the same function that later opens the files, so the checks look
    // at the very paths the render uses.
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

void requireWritableFolder (const juce::File& file)
{
    // The folder is tested, not the file, since an output need not exist yet.
    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory() || ! folder.hasWriteAccess())
        throw RenderFailure (ExitCode::output, "cannot write into " + folder.getFullPathName().toStdString());
}

// Before any work: a render must not write over a file it reads or writes too, nor
// over anything but a regular file, and must be able to write where it is asked.
void requireUsableFileNames (const std::vector<NamedFile>& files)
{
    if (const auto clash = sharedFileAmong (files))
        throw RenderFailure (ExitCode::commandLine, *clash);
    if (const auto notAFile = outputThatIsNoFile (files))
        throw RenderFailure (ExitCode::commandLine, *notAFile);
    for (const auto& file : files)
        if (file.written)
            requireWritableFolder (juce::File (file.path));
}

// The order decides which value wins: a preset is loaded over the state, and single settings come
// last so that they override both.
void setUp (HostedPlugin& plugin, const RenderOptions& options)
{
    if (! options.stateToLoad.empty())
        loadStateFile (plugin, fileFromArgument (options.stateToLoad));
    if (! options.presetToLoad.empty())
        loadPresetFile (plugin.instance(), fileFromArgument (options.presetToLoad));
    applyParameterSettings (plugin, options.settings);
}

SoundFileInput openInput (const juce::File& file, int largestRead)
{
    try
    {
        return SoundFileInput (file.getFullPathName().toStdString(), largestRead);
    }
    catch (const AudioInputError& error)
    {
        throw RenderFailure (ExitCode::input, error.what());
    }
}

// Rounds to the nearest frame and treats negative times as zero: 60 s at 44100 Hz is 2646000
// frames.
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
    // A report of 2.5 s is used as it is; 90 s, infinity, a negative value or NaN fails the test
    // and gives 60 s.
    return reported >= 0.0 && reported <= tailLimitSeconds ? reported : tailLimitSeconds;
}

// Call only after rendering: framesRead() counts what has been read so far, so an earlier call
// would compare the declared length with too few frames.
void warnOfShortInput (const SoundFileInput& input, const juce::File& file)
{
    InputLength length;
    length.inputName = file.getFullPathName().toStdString();
    length.sampleRate = input.sampleRate();
    length.declaredFrames = input.declaredFrames();
    length.framesHeld = input.framesRead();
    if (const auto notice = shortInputNotice (length))
        std::cerr << "velunor-render: " << *notice << std::endl;
}

int listParameters (const RenderOptions& options)
{
    const auto plugin = loadModule (options, listingSampleRate);
    // Done before the table is made, so the current values it shows include the state, preset and
    // settings given.
    setUp (*plugin, options);
    std::cout << parameterTable (*plugin) << std::flush;
    return static_cast<int> (ExitCode::done);
}

int render (const RenderOptions& options)
{
    // Comes before the input is opened or the module loaded, so a bad file name costs no loading
    // time.
    requireUsableFileNames (namedFiles (options));
    const auto inputFile = fileFromArgument (options.inputPath);
    const auto outputFile = fileFromArgument (options.outputPath);

    auto input = openInput (inputFile, options.blockSize);
    const auto sampleRate = input.sampleRate();
    const auto plugin = loadModule (options, sampleRate);
    auto& instance = plugin->instance();
    // Refused before anything is rendered, so that no output is written for nothing.
    if (! options.presetToSave.empty())
        requireVst3Presets (instance, "--save-preset");
    setUp (*plugin, options);

    // This is the most the tail may run. Without --tail at 48000 Hz it is 2880000 frames, though
    // the render may stop sooner once the output is quiet.
    const auto tailFrames = framesIn (options.tailSeconds.value_or (tailLimitSeconds), sampleRate);
    // Only the progress display uses this estimate, so the declared length will do; the frames
    // really held are known once the input has been read.
    const auto expectedSeconds = static_cast<double> (input.declaredFrames()) / sampleRate + expectedTailSeconds (instance, options);

    // From here on files are written, and removed if the render is interrupted.
    interruptBetweenBlocks();
    SoundFileOutput output (outputFile, sampleRate, options.bitsPerSample);
    TerminalProgress progress (! options.quiet, expectedSeconds);
    const auto result = renderThrough (*plugin, input, output, tailFrames, progress);
    progress.finish();

    // Both are filled after the render, so they hold the module's settings as they are then. An
    // optional left empty means the file was not asked for, and the commits below skip it.
    std::optional<FileReplacement> state, preset;
    if (! options.stateToSave.empty())
        saveStateFile (*plugin, state.emplace (fileFromArgument (options.stateToSave)));
    if (! options.presetToSave.empty())
        savePresetFile (instance, preset.emplace (fileFromArgument (options.presetToSave)));

    // A compressed file may turn out to hold nothing that decodes.
    if (input.framesRead() == 0)
        throw RenderFailure (ExitCode::input, "cannot render " + inputFile.getFullPathName().toStdString() + ": it holds no audio");

    // The last moment a request to stop keeps every earlier file as it was.
    if (const auto signalNumber = interruptionRequested())
        throw RenderInterrupted { signalNumber };
    // All contents are written by now, so a failure while saving the state or preset cannot come
    // after the output has replaced an earlier file.
    output.commit();
    if (state)
        state->commit();
    if (preset)
        preset->commit();

    warnOfShortInput (input, inputFile);

    RenderFacts facts;
    facts.outputName = outputFile.getFullPathName().toStdString();
    facts.seconds = static_cast<double> (result.frames) / sampleRate;
    facts.channels = SoundFileOutput::channels;
    facts.sampleRate = sampleRate;
    facts.bitsPerSample = options.bitsPerSample;
    facts.peak = result.levels.peak();
    facts.rms = result.levels.rms();
    facts.nonFiniteSamples = result.levels.nonFiniteSamples();
    // Reported only when the tool's own limit cut the tail short. With --tail, reaching the length
    // is what the user asked for.
    if (! options.tailSeconds && result.endedAtLength)
        facts.tailLimitSeconds = tailLimitSeconds;
    facts.cpuSeconds = result.cpuSeconds;
    std::cout << summaryLine (facts) << std::endl;
    return static_cast<int> (ExitCode::done);
}
} // namespace

// Any mode other than listing is rendered here, so the caller must deal with help and demo input
// first.
int runRenderCommand (const RenderOptions& options)
{
    if (options.mode == RenderOptions::Mode::listParameters)
        return listParameters (options);
    return render (options);
}

void writeDemoInput (const RenderOptions& options)
{
    constexpr int demoSampleRate = 48000;
    const auto signal = makeDemoSignal (demoSampleRate);

    const auto file = fileFromArgument (options.outputPath);
    // With a single name there is no pair to clash; what remains is the check for a regular file
    // and a writable folder.
    requireUsableFileNames ({ { "the demo input", file.getFullPathName().toStdString(), true } });
    SoundFileOutput output (file, demoSampleRate, options.bitsPerSample);
    // The whole signal goes out in one write, with the left channel's length used for both, so the
    // right channel must hold at least as many samples.
    output.write (signal.left.data(), signal.right.data(), static_cast<int> (signal.left.size()));
    output.commit();
}
