/*
 * Turns the words of a command line into a RenderOptions in three stages. CLI11 sorts the words
 * into strings and flags, small helpers convert and range-check the text values, and the last part
 * picks the mode and rejects combinations it cannot use. Help leaves before the second stage. Bad
 * input surfaces as CommandLineError, CLI11's parse errors included, so a caller has one type to
 * catch.
 */
#include "RenderOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>

namespace
{
constexpr int largestBlockSize = 65536;
// Longer tails are almost certainly a typo (minutes instead of seconds).
constexpr double longestTailSeconds = 3600.0;

// Parses the whole of `text` as a number, or nothing.
template <typename Number>
std::optional<Number> wholeNumber (const std::string& text)
{
    Number value {};
    const auto* end = text.data() + text.size();
    // from_chars skips no leading spaces, accepts no plus sign and ignores the locale. It stops at
    // the first character it cannot use, so "512x" gives 512 with stop at the x and is refused
    // below; a number too large for the type sets error.
    const auto [stop, error] = std::from_chars (text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

ParameterSetting settingFrom (const std::string& text)
{
    if (auto setting = parseSetting (text))
        return *setting;
    throw CommandLineError ("--set expects IDENTIFIER=VALUE, got \"" + text + "\"");
}

int blockSizeFrom (const std::string& text)
{
    const auto value = wholeNumber<int> (text);
    if (! value || *value < 1 || *value > largestBlockSize)
        throw CommandLineError ("--block expects a whole number of frames from 1 to "
                                + std::to_string (largestBlockSize) + ", got \"" + text + "\"");
    return *value;
}

int bitsFrom (const std::string& text)
{
    const auto value = wholeNumber<int> (text);
    if (! value || (*value != 16 && *value != 24 && *value != 32))
        throw CommandLineError ("--bits expects 16, 24 or 32, got \"" + text + "\"");
    return *value;
}

double tailFrom (const std::string& text)
{
    const auto value = wholeNumber<double> (text);
    // from_chars reads "nan" and "inf" as numbers, and a NaN would pass both range comparisons, so
    // isfinite has to reject it. Zero is allowed and asks for no tail.
    if (! value || ! std::isfinite (*value) || *value < 0.0 || *value > longestTailSeconds)
        throw CommandLineError ("--tail expects seconds from 0 to "
                                + std::to_string (static_cast<int> (longestTailSeconds))
                                + ", got \"" + text + "\"");
    return *value;
}
} // namespace

RenderOptions parseRenderArguments (const std::vector<std::string>& arguments)
{
    RenderOptions options;
    std::vector<std::string> settingTexts, positional;
    std::string demoPath, tailText, blockText, bitsText;
    bool help = false, listing = false;

    CLI::App app;
    app.set_help_flag(); // --help prints renderUsage()
    // Every option is given once per value: "--set a=1 in.wav" leaves in.wav alone.
    const auto one = [] (CLI::Option* option) { return option->expected (1)->allow_extra_args (false); };
    app.add_flag ("-h,--help", help)->disable_flag_override();
    // take_all keeps the value of every --set in the order typed, although each one takes a single
    // word.
    one (app.add_option ("--set", settingTexts))->take_all();
    one (app.add_option ("--plugin", options.modulePath));
    one (app.add_option ("--state", options.stateToLoad));
    one (app.add_option ("--save-state", options.stateToSave));
    one (app.add_option ("--preset", options.presetToLoad));
    one (app.add_option ("--save-preset", options.presetToSave));
    // These three are taken as text, not numbers, so that the helpers above do the conversion and
    // word the errors.
    one (app.add_option ("--tail", tailText));
    one (app.add_option ("--block", blockText));
    one (app.add_option ("--bits", bitsText));
    one (app.add_option ("--make-demo-input", demoPath));
    app.add_flag ("-q,--quiet", options.quiet)->disable_flag_override();
    app.add_flag ("--list-params", listing)->disable_flag_override();
    app.add_option ("files", positional);

    // CLI11 takes the words last first.
    std::vector<std::string> words (arguments.rbegin(), arguments.rend());
    try
    {
        app.parse (words);
    }
    catch (const CLI::ParseError& error)
    {
        // An error is dropped if the help flag was already stored when the parse threw; otherwise
        // it is passed on as the type this function reports.
        if (! help)
            throw CommandLineError (std::string (error.what()) + " (see --help)");
    }
    // The values have not been looked at yet, so "--help --block 0" shows the help instead of an
    // error.
    if (help)
    {
        options.mode = RenderOptions::Mode::help;
        return options;
    }

    for (const auto& text : settingTexts)
        options.settings.push_back (settingFrom (text));
    // count() tells an option left out from one given: left out, the tail stays empty, and the
    // block size and bits keep their defaults of 512 and 32.
    if (app.count ("--tail") > 0)
        options.tailSeconds = tailFrom (tailText);
    if (app.count ("--block") > 0)
        options.blockSize = blockSizeFrom (blockText);
    if (app.count ("--bits") > 0)
        options.bitsPerSample = bitsFrom (bitsText);

    // Each replaces the whole state, so only one of them can be the starting point.
    if (! options.stateToLoad.empty() && ! options.presetToLoad.empty())
        throw CommandLineError ("--state and --preset both set every parameter; give one of them");

    // The option consumes one word, so in "--make-demo-input a.wav b.wav" the second lands in
    // positional and is refused. Values such as --bits have been checked by now and stay in the
    // result.
    if (app.count ("--make-demo-input") > 0)
    {
        if (listing || ! positional.empty())
            throw CommandLineError ("--make-demo-input takes only the file to write");
        options.mode = RenderOptions::Mode::makeDemoInput;
        options.outputPath = demoPath;
        return options;
    }

    if (listing)
    {
        options.mode = RenderOptions::Mode::listParameters;
        if (! positional.empty())
            throw CommandLineError ("--list-params takes no input or output file");
        // Loading a state or preset and --set remain allowed, since the listing shows current
        // values; only saving is refused.
        if (! options.stateToSave.empty())
            throw CommandLineError ("--save-state needs a render, not --list-params");
        if (! options.presetToSave.empty())
            throw CommandLineError ("--save-preset needs a render, not --list-params");
        return options;
    }

    // The mode still has its initial value, render. One file, or three, is refused rather than
    // guessed at.
    if (positional.size() != 2)
        throw CommandLineError ("expected an input and an output file (see --help)");

    options.inputPath = positional[0];
    options.outputPath = positional[1];
    return options;
}

// The text repeats by hand values kept elsewhere: the defaults in RenderOptions, the numbers in
// ExitCode, the quiet level in RenderEnd and the one-second stretch in the render loop. Changing
// one of those means changing the text too.
std::string renderUsage()
{
    return R"(Usage: velunor-render [options] INPUT OUTPUT
       velunor-render --list-params [--plugin PATH] [--state FILE | --preset FILE] [--set ID=VALUE]...
       velunor-render --make-demo-input FILE

Processes INPUT (WAV, AIFF, FLAC, Ogg Vorbis; mono or stereo, 1 kHz to 768 kHz)
through a plug-in module at the file's sample rate, followed by its tail, and
writes OUTPUT as a stereo WAV file. A mono input is played into both input
channels. OUTPUT, --save-state and --save-preset must name regular files or
files that do not exist yet.

Options:
  --plugin PATH        module to load: a .vst3 bundle or an .lv2 bundle
                       (default: the Velunor.vst3 built with this program)
  --set ID=VALUE       set a parameter by its identifier to a value as typed
                       in a host, e.g. --set time=0.9 --set quality="Sunny Tape"
  --list-params        print every parameter: identifier, name, range, default
                       and current value, then exit
  --state FILE         load a state saved with --save-state before --set applies
  --save-state FILE    after rendering, save the module's state to FILE
  --preset FILE        load a VST3 preset (.vstpreset) before --set applies
  --save-preset FILE   after rendering, save the module's settings as a VST3
                       preset that hosts load (VST3 modules only)
  --tail SECONDS       render at most this much after the input ends (default:
                       60); the tail ends early once the output has stayed
                       below -120 dBFS for a second
  --block N            frames per processing block (default 512)
  --bits 16|24|32      output sample format; 32 is floating point (default 32)
  --quiet              no progress bar
  --make-demo-input F  write a short synthesised phrase to F and exit
  --help               show this text

Exit codes: 0 done, 1 an unexpected failure (out of memory, say), 2 bad command
line, parameter or value, or an output that is not a regular file, 3 unreadable
or refused input, state or preset file, 4 the module does not load, 5 the output
cannot be written; stopped by a signal, 128 + its number: 129 SIGHUP, 130 SIGINT
(Ctrl-C), 131 SIGQUIT, 143 SIGTERM.
)";
}
