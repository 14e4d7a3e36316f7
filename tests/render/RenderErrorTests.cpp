// Bad input gets one clear line, its own exit code, and loses nothing: the
// input and an existing output stay as they were and nothing is left behind.

#include "RenderToolSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <functional>

namespace
{
enum Exit
{
    commandLine = 2,
    input = 3,
    module = 4,
    output = 5
};

// What the folder holds before each run.
void prepare (const ScratchFolder& scratch)
{
    writeAudio (scratch.file ("in.wav"), testSignal (48000.0, 2, 0.2), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    writeAudio (scratch.file ("surround.wav"), testSignal (48000.0, 3, 0.2), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    scratch.file ("out.wav").replaceWithText ("an earlier render worth keeping");
    scratch.file ("notes.wav").replaceWithText ("not audio at all");
    scratch.file ("sub").createDirectory();
    scratch.file ("in.wav").createSymbolicLink (scratch.file ("link.wav"), true);
    scratch.file ("fake.vst3").getChildFile ("Contents").createDirectory();
    scratch.file ("fake.lv2").createDirectory();

    // The framework's XML reader never returns on these bytes.
    const unsigned char hanging[] = { 0x56, 0x43, 0x32, 0x21, 0x18, 0x00, 0x00, 0x00, 0x3c, 0x50, 0x41,
                                      0x52, 0x41, 0x4d, 0x45, 0x54, 0x45, 0x52, 0x53, 0x20, 0x61, 0x3d,
                                      0x22, 0x30, 0xac, 0xbf, 0xbb, 0xa6, 0x22, 0x2f, 0x3e, 0x00 };
    scratch.file ("hanging.state").replaceWithData (hanging, sizeof (hanging));
}

juce::MemoryBlock contents (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
} // namespace

TEST (RenderErrors, RefusedWithOneLineAndNothingLost)
{
    using Arguments = std::function<juce::StringArray (const ScratchFolder&)>;
    const auto in = [] (const ScratchFolder& s) { return s.file ("in.wav").getFullPathName(); };
    const auto out = [] (const ScratchFolder& s) { return s.file ("out.wav").getFullPathName(); };
    const auto renderWith = [in, out] (juce::StringArray options) -> Arguments
    {
        return [in, out, options] (const ScratchFolder& s)
        {
            juce::StringArray arguments { in (s), out (s) };
            arguments.addArray (options);
            return arguments;
        };
    };
    const auto moduleAt = [renderWith] (const char* name) -> Arguments
    {
        return [renderWith, name] (const ScratchFolder& s)
        { return renderWith ({ "--plugin", s.file (name).getFullPathName() }) (s); };
    };
    const auto stateAt = [renderWith] (const char* name) -> Arguments
    {
        return [renderWith, name] (const ScratchFolder& s)
        { return renderWith ({ "--state", s.file (name).getFullPathName() }) (s); };
    };

    struct Case
    {
        const char* name;
        Arguments arguments;
        int exitCode;
        const char* mentions;
    };

    const Case cases[] = {
        { "missing input", [out] (const ScratchFolder& s) { return juce::StringArray { s.file ("gone.wav").getFullPathName(), out (s) }; },
          input, "no such input file" },
        { "input that is not audio", [out] (const ScratchFolder& s) { return juce::StringArray { s.file ("notes.wav").getFullPathName(), out (s) }; },
          input, "cannot read" },
        { "input with three channels", [out] (const ScratchFolder& s) { return juce::StringArray { s.file ("surround.wav").getFullPathName(), out (s) }; },
          input, "3 channels" },
        { "output is the input", [in] (const ScratchFolder& s) { return juce::StringArray { in (s), in (s) }; },
          commandLine, "overwrite the input" },
        { "output is the input spelt another way", [in] (const ScratchFolder& s) { return juce::StringArray { in (s), s.file ("sub").getFullPathName() + "/../in.wav" }; },
          commandLine, "overwrite the input" },
        { "output is a link to the input", [in] (const ScratchFolder& s) { return juce::StringArray { in (s), s.file ("link.wav").getFullPathName() }; },
          commandLine, "overwrite the input" },
        { "output in a missing folder", [in] (const ScratchFolder& s) { return juce::StringArray { in (s), s.file ("nowhere/out.wav").getFullPathName() }; },
          output, "cannot write into" },
        { "unknown parameter, with the valid ones listed", renderWith ({ "--set", "roomsize=0.5" }),
          commandLine, "no parameter \"roomsize\"; the parameters are: dry, wet, size, time, predelay, tone, diffusion, lowcut, pregain, freeze, mod, quality" },
        { "a word for a number", renderWith ({ "--set", "time=long" }), commandLine, "time cannot be \"long\"; it takes a number" },
        { "an empty value", renderWith ({ "--set", "predelay=" }), commandLine, "it takes a number" },
        { "a number in the wrong unit", renderWith ({ "--set", "predelay=40 Hz" }), commandLine, "it takes a number" },
        { "an unknown character", renderWith ({ "--set", "quality=Warm" }), commandLine,
          "it takes Clean 48k, Cold Digital, Sunny Tape, Scorched Cassette" },
        { "a switch set to neither", renderWith ({ "--set", "freeze=maybe" }), commandLine, "it takes Off, On" },
        { "a bad option value", renderWith ({ "--bits", "8" }), commandLine, "--bits" },
        { "missing state file", renderWith ({ "--state", "/nonexistent/velunor.state" }), input, "state file" },
        { "state file with text no XML reader should see", stateAt ("hanging.state"), input, "damaged or not a saved state" },
        { "missing module", moduleAt ("missing.vst3"), module, "no module at" },
        { "a folder that holds no module", moduleAt ("fake.vst3"), module, "no VST3 plug-in" },
        { "an LV2 folder without a manifest", moduleAt ("fake.lv2"), module, "not an LV2 bundle" },
        { "a file that is no module at all", moduleAt ("in.wav"), module, "expects a .vst3 or an .lv2 bundle" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        prepare (scratch);
        const auto namesBefore = scratch.names();
        const auto inputBefore = contents (scratch.file ("in.wav"));
        const auto outputBefore = contents (scratch.file ("out.wav"));

        const auto run = runRender (c.arguments (scratch));

        EXPECT_EQ (run.exitCode, c.exitCode);
        EXPECT_NE (run.output.find (c.mentions), std::string::npos) << run.output;
        EXPECT_EQ (run.output.rfind ("velunor-render: ", 0), 0u) << run.output;
        EXPECT_EQ (std::count (run.output.begin(), run.output.end(), '\n'), 1) << run.output;

        EXPECT_EQ (scratch.names(), namesBefore);
        EXPECT_EQ (contents (scratch.file ("in.wav")), inputBefore);
        EXPECT_EQ (contents (scratch.file ("out.wav")), outputBefore);
    }
}
