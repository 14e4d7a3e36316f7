#include "RenderOptions.h"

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
    std::vector<std::string> positional;
    bool demoRequested = false;

    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // Options take their value from the next argument or after an equals sign.
        auto name = argument;
        std::optional<std::string> attached;
        if (argument.rfind ("--", 0) == 0)
        {
            if (const auto equals = argument.find ('='); equals != std::string::npos)
            {
                name = argument.substr (0, equals);
                attached = argument.substr (equals + 1);
            }
        }

        const auto value = [&]() -> std::string
        {
            if (attached)
                return *attached;
            if (i + 1 >= arguments.size())
                throw CommandLineError (name + " needs a value");
            return arguments[++i];
        };
        const auto noValue = [&]
        {
            if (attached)
                throw CommandLineError (name + " takes no value");
        };

        if (name == "--help" || name == "-h")
        {
            noValue();
            options.mode = RenderOptions::Mode::help;
            return options;
        }
        if (name == "--set")
            options.settings.push_back (settingFrom (value()));
        else if (name == "--plugin")
            options.modulePath = value();
        else if (name == "--state")
            options.stateToLoad = value();
        else if (name == "--save-state")
            options.stateToSave = value();
        else if (name == "--preset")
            options.presetToLoad = value();
        else if (name == "--save-preset")
            options.presetToSave = value();
        else if (name == "--tail")
            options.tailSeconds = tailFrom (value());
        else if (name == "--block")
            options.blockSize = blockSizeFrom (value());
        else if (name == "--bits")
            options.bitsPerSample = bitsFrom (value());
        else if (name == "--quiet" || name == "-q")
        {
            noValue();
            options.quiet = true;
        }
        else if (name == "--list-params")
        {
            noValue();
            options.mode = RenderOptions::Mode::listParameters;
        }
        else if (name == "--make-demo-input")
        {
            demoRequested = true;
            options.outputPath = value();
        }
        else if (argument.size() > 1 && argument[0] == '-')
            throw CommandLineError ("unknown option " + name + " (see --help)");
        else
            positional.push_back (argument);
    }

    // Each replaces the whole state, so only one of them can be the starting point.
    if (! options.stateToLoad.empty() && ! options.presetToLoad.empty())
        throw CommandLineError ("--state and --preset both set every parameter; give one of them");

    if (demoRequested)
    {
        if (options.mode == RenderOptions::Mode::listParameters || ! positional.empty())
            throw CommandLineError ("--make-demo-input takes only the file to write");
        options.mode = RenderOptions::Mode::makeDemoInput;
        return options;
    }

    if (options.mode == RenderOptions::Mode::listParameters)
    {
        if (! positional.empty())
            throw CommandLineError ("--list-params takes no input or output file");
        if (! options.stateToSave.empty())
            throw CommandLineError ("--save-state needs a render, not --list-params");
        if (! options.presetToSave.empty())
            throw CommandLineError ("--save-preset needs a render, not --list-params");
        return options;
    }

    if (positional.size() != 2)
        throw CommandLineError ("expected an input and an output file (see --help)");

    options.inputPath = positional[0];
    options.outputPath = positional[1];
    return options;
}

std::string renderUsage()
{
    return R"(Usage: velunor-render [options] INPUT OUTPUT
       velunor-render --list-params [--plugin PATH] [--state FILE | --preset FILE] [--set ID=VALUE]...
       velunor-render --make-demo-input FILE

Processes INPUT (WAV, AIFF, FLAC, Ogg Vorbis) through a plug-in module at the
file's sample rate, followed by its tail, and writes OUTPUT as a stereo WAV
file. A mono input is played into both input channels.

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

Exit codes: 0 done, 2 bad command line, parameter or value, 3 unreadable input,
state or preset file, 4 the module does not load, 5 the output cannot be written,
130 interrupted.
)";
}
