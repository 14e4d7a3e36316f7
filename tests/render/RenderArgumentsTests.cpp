/*
 * Checks how the render tool's command line becomes a set of options, or an error that names the
 * offending part. The cases cover the modes, both spellings of an option, and the combinations
 * that are refused. All go through one helper and need no files on disk, as paths are only
 * compared as text.
 */
#include "RenderOptions.h"

#include <gtest/gtest.h>

namespace
{
// Taking the vector by value lets the tests pass a braced list.
RenderOptions parse (std::vector<std::string> arguments) { return parseRenderArguments (arguments); }
} // namespace

TEST (RenderArguments, DefaultsForAPlainRender)
{
    const auto options = parse ({ "in.wav", "out.wav" });
    EXPECT_EQ (options.mode, RenderOptions::Mode::render);
    EXPECT_EQ (options.inputPath, "in.wav");
    EXPECT_EQ (options.outputPath, "out.wav");
    EXPECT_TRUE (options.modulePath.empty());
    // An unset tail is kept apart from a tail of zero, so later code can tell that none was asked
    // for.
    EXPECT_FALSE (options.tailSeconds.has_value());
    EXPECT_EQ (options.blockSize, 512);
    EXPECT_EQ (options.bitsPerSample, 32);
    EXPECT_FALSE (options.quiet);
}

TEST (RenderArguments, EveryOptionInBothSpellings)
{
    // The first list gives each value as its own argument, the second joins it with '=' and
    // shortens --quiet to -q. Both must give the same options.
    for (const auto& arguments : std::vector<std::vector<std::string>> {
             { "--plugin", "x.vst3", "--tail", "2.5", "--block", "64", "--bits", "24", "--state", "a.state",
               "--save-state", "b.state", "--quiet", "in.wav", "out.wav" },
             { "--plugin=x.vst3", "--tail=2.5", "--block=64", "--bits=24", "--state=a.state",
               "--save-state=b.state", "-q", "in.wav", "out.wav" } })
    {
        const auto options = parse (arguments);
        EXPECT_EQ (options.modulePath, "x.vst3");
        // Comparing an optional with a number is false when it is unset, so this also checks that
        // a tail was stored. 2.5 is exact in binary, so plain equality holds.
        EXPECT_EQ (options.tailSeconds, 2.5);
        EXPECT_EQ (options.blockSize, 64);
        EXPECT_EQ (options.bitsPerSample, 24);
        EXPECT_EQ (options.stateToLoad, "a.state");
        EXPECT_EQ (options.stateToSave, "b.state");
        EXPECT_TRUE (options.quiet);
        EXPECT_EQ (options.inputPath, "in.wav");
        EXPECT_EQ (options.outputPath, "out.wav");
    }
}

TEST (RenderArguments, PresetsToLoadAndToSave)
{
    // The space in the preset's name belongs to a single argument, and options may also follow the
    // two audio files.
    for (const auto& arguments : std::vector<std::vector<std::string>> {
             { "--preset", "Small Room.vstpreset", "--save-preset", "mine.vstpreset", "in.wav", "out.wav" },
             { "--preset=Small Room.vstpreset", "in.wav", "out.wav", "--save-preset=mine.vstpreset" } })
    {
        const auto options = parse (arguments);
        EXPECT_EQ (options.presetToLoad, "Small Room.vstpreset");
        EXPECT_EQ (options.presetToSave, "mine.vstpreset");
        EXPECT_EQ (options.inputPath, "in.wav");
    }
    // Listing accepts a preset to load, while the refusals below show that it does not accept one
    // to save.
    EXPECT_EQ (parse ({ "--list-params", "--preset", "a.vstpreset" }).presetToLoad, "a.vstpreset");
}

TEST (RenderArguments, SettingsKeepTheirOrderAndSplitAtTheFirstEqualsSign)
{
    // The file names stand between the options and must still be picked out in order. In
    // "--set=time=0.9" the first '=' ends the option's name and the next one splits identifier
    // from value, while "label=a=b" keeps its second '=' in the value.
    const auto options = parse ({ "--set", "quality=Sunny Tape", "in.wav", "--set=time=0.9", "out.wav",
                                  "--set", "label=a=b", "--set", "predelay=" });
    ASSERT_EQ (options.settings.size(), 4u);
    EXPECT_EQ (options.settings[0].identifier, "quality");
    EXPECT_EQ (options.settings[0].valueText, "Sunny Tape");
    EXPECT_EQ (options.settings[1].identifier, "time");
    EXPECT_EQ (options.settings[1].valueText, "0.9");
    EXPECT_EQ (options.settings[2].identifier, "label");
    EXPECT_EQ (options.settings[2].valueText, "a=b");
    // An empty value is the parameter's to refuse, with its own message.
    EXPECT_EQ (options.settings[3].valueText, "");
}

TEST (RenderArguments, ModesThatNeedNoAudioFiles)
{
    EXPECT_EQ (parse ({ "--help" }).mode, RenderOptions::Mode::help);
    // Help is granted although one file is given, where a render would be refused for lacking the
    // second.
    EXPECT_EQ (parse ({ "in.wav", "-h" }).mode, RenderOptions::Mode::help);

    // Settings and a plug-in are accepted without audio files, since a listing renders nothing.
    const auto listing = parse ({ "--list-params", "--set", "time=0.5", "--plugin", "y.lv2" });
    EXPECT_EQ (listing.mode, RenderOptions::Mode::listParameters);
    EXPECT_EQ (listing.settings.size(), 1u);
    EXPECT_EQ (listing.modulePath, "y.lv2");

    const auto demo = parse ({ "--make-demo-input", "demo.wav" });
    EXPECT_EQ (demo.mode, RenderOptions::Mode::makeDemoInput);
    // The one path given is a file to write, so it becomes the output rather than the input.
    EXPECT_EQ (demo.outputPath, "demo.wav");
}

TEST (RenderArguments, RefusesWhatCannotRun)
{
    struct Case
    {
        std::vector<std::string> arguments;
        const char* mentions;
    };
    // "12x" and "2.5" start with a valid integer, so the whole text has to be consumed. "nan"
    // compares false with any limit and slips through a check written as "less than zero". In the
    // case with --preset before two names, the option takes in.wav as its value, which leaves one
    // file and so the message about missing files.
    const Case cases[] = {
        { {}, "input and an output" },
        { { "in.wav" }, "input and an output" },
        { { "in.wav", "out.wav", "extra.wav" }, "input and an output" },
        { { "--frobnicate", "in.wav", "out.wav" }, "--frobnicate" },
        { { "in.wav", "out.wav", "--block" }, "--block" },
        { { "--block", "0", "in.wav", "out.wav" }, "--block" },
        { { "--block", "65537", "in.wav", "out.wav" }, "--block" },
        { { "--block", "12x", "in.wav", "out.wav" }, "--block" },
        { { "--block", "2.5", "in.wav", "out.wav" }, "--block" },
        { { "--bits", "8", "in.wav", "out.wav" }, "--bits" },
        { { "--bits", "thirty-two", "in.wav", "out.wav" }, "--bits" },
        { { "--tail", "-1", "in.wav", "out.wav" }, "--tail" },
        { { "--tail", "nan", "in.wav", "out.wav" }, "--tail" },
        { { "--tail", "inf", "in.wav", "out.wav" }, "--tail" },
        { { "--tail", "1e9", "in.wav", "out.wav" }, "--tail" },
        { { "--tail", "", "in.wav", "out.wav" }, "--tail" },
        { { "--set", "time", "in.wav", "out.wav" }, "IDENTIFIER=VALUE" },
        { { "--set", "=0.5", "in.wav", "out.wav" }, "IDENTIFIER=VALUE" },
        { { "--quiet=yes", "in.wav", "out.wav" }, "quiet" },
        { { "--list-params", "in.wav" }, "--list-params" },
        { { "--list-params", "--save-state", "s.state" }, "--save-state" },
        { { "--list-params", "--save-preset", "p.vstpreset" }, "--save-preset" },
        { { "--state", "s.state", "--preset", "p.vstpreset", "in.wav", "out.wav" }, "give one of them" },
        { { "--preset", "in.wav", "out.wav" }, "input and an output" },
        { { "--make-demo-input", "demo.wav", "in.wav" }, "--make-demo-input" },
    };

    for (const auto& c : cases)
    {
        // Brackets show where each argument begins and ends, so an empty one appears as [] in the
        // trace.
        std::string joined;
        for (const auto& argument : c.arguments)
            joined += "[" + argument + "]";
        SCOPED_TRACE (joined);

        try
        {
            // Reaching the next line means nothing was thrown. An exception of another type is not
            // caught here and fails the test through the framework.
            parse (c.arguments);
            ADD_FAILURE() << "accepted";
        }
        catch (const CommandLineError& error)
        {
            // The message has to name the option or rule at fault, so being refused for a
            // different reason does not pass.
            EXPECT_NE (std::string (error.what()).find (c.mentions), std::string::npos) << error.what();
        }
    }
}
