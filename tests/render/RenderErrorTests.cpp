// Bad input gets one clear line, its own exit code, and loses nothing: the
// input and an existing output stay as they were and nothing is left behind.

#include "RenderToolSupport.h"

#include "CorvanelAudioProcessor.h"
#include "SavedStateBlock.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <random>

#include <sys/stat.h>

namespace
{
// The exit codes the cases expect, by what was at fault. The enum is unscoped so that a case can
// put the bare name in its int exitCode.
enum Exit
{
    commandLine = 2,
    input = 3,
    module = 4,
    output = 5
};

// The module's own state, as a host hands it to the module (not as a host keeps it).
juce::MemoryBlock rawModuleState()
{
    CorvanelAudioProcessor processor;
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// A state as the framework's VST3 host keeps it, around `component`.
juce::MemoryBlock vst3HostRecord (const juce::String& component)
{
    // The record is an XML element whose IComponent child holds the module's state as text. The
    // component is passed as text, not bytes, so that a test can also put something there that
    // does not decode.
    juce::XmlElement record ("VST3PluginState");
    record.createNewChildElement ("IComponent")->addTextElement (component);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (record, block);
    return block;
}

// What the folder holds before each run.
void prepare (const ScratchFolder& scratch)
{
    writeAudio (scratch.file ("in.wav"), testSignal (48000.0, 2, 0.2), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    writeAudio (scratch.file ("surround.wav"), testSignal (48000.0, 3, 0.2), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // Known text in place of audio: a refused run that truncates or replaces the output changes
    // it, and the comparison after the run shows that.
    scratch.file ("out.wav").replaceWithText ("an earlier render worth keeping");
    scratch.file ("notes.wav").replaceWithText ("not audio at all");
    // Gives the path sub/../in.wav a real folder to pass through, so it names the input without
    // matching its spelling.
    scratch.file ("sub").createDirectory();
    scratch.file ("empty").createDirectory();
    // The file the call is made on is the target and the argument is the new link, so link.wav
    // points at in.wav, and out-link.wav below at out.wav.
    scratch.file ("in.wav").createSymbolicLink (scratch.file ("link.wav"), true);
    scratch.file ("out.wav").createSymbolicLink (scratch.file ("out-link.wav"), true);
    // Looks like a VST3 bundle from outside but has no binary in it; fake.lv2 below is likewise a
    // bundle by name only, without a manifest.
    scratch.file ("fake.vst3").getChildFile ("Contents").createDirectory();
    scratch.file ("fake.lv2").createDirectory();

    // States the tool must refuse, and one name for a state it would load.
    scratch.file ("room.state").replaceWithText ("a state worth keeping");
    // A hard link is a second name for the same file, with no link to follow. Comparing resolved
    // paths would take the two for different files; only the identity of the file itself shows
    // that they are one.
    std::filesystem::create_hard_link (scratch.file ("room.state").getFullPathName().toStdString(),
                                       scratch.file ("room-too.state").getFullPathName().toStdString());
    // The same bytes are used twice: bare in raw.state, which the tool must refuse, and inside the
    // host's record in vst3.state, which is refused only because the case loads it into the LV2
    // build.
    const auto raw = rawModuleState();
    scratch.file ("raw.state").replaceWithData (raw.getData(), raw.getSize());
    const auto wrapped = vst3HostRecord (raw.toBase64Encoding());
    scratch.file ("vst3.state").replaceWithData (wrapped.getData(), wrapped.getSize());
    // The record itself is well formed, since the XML writer escapes the markup characters.
    // Reading it therefore gets past the XML and fails at the base64 text inside.
    const auto garbled = vst3HostRecord ("not base64 at all: <&>");
    scratch.file ("garbled.state").replaceWithData (garbled.getData(), garbled.getSize());
    scratch.file ("lv2.state").replaceWithText ("<urn:ostrelle:velunor/savedState>\n\ta pset:Preset ;\n"
                                                "\tlv2:appliesTo <urn:ostrelle:velunor> .\n");
    // The fixed seed gives the same 4096 bytes on each run, so a failure can be repeated.
    std::minstd_rand noise (15);
    juce::MemoryBlock bytes (4096);
    for (size_t i = 0; i < bytes.getSize(); ++i)
        bytes[i] = static_cast<char> (noise());
    scratch.file ("noise.state").replaceWithData (bytes.getData(), bytes.getSize());
    scratch.file ("empty.state").create();
    // A state as the VST3 host keeps it, around settings the module refuses.
    const auto refused = vst3HostRecord (savedStateBlockAround (R"(<PARAMETERS><PARAM id="time" value="nan"/></PARAMETERS>)").toBase64Encoding());
    // Both the record and its base64 are sound here, so the refusal has to come from the settings.
    // That is why its case expects a message of its own, not the one for files that are not a
    // state.
    scratch.file ("refused.state").replaceWithData (refused.getData(), refused.getSize());
    // Opening a FIFO usually blocks until something opens the other end, so a tool that opened
    // this one to find out what it is could hang. It has to be told apart by its file type.
    mkfifo (scratch.file ("fifo").getFullPathName().toRawUTF8(), 0600);
    // The framework's XML reader never returns on these bytes.
    const unsigned char hanging[] = { 0x56, 0x43, 0x32, 0x21, 0x18, 0x00, 0x00, 0x00, 0x3c, 0x50, 0x41,
                                      0x52, 0x41, 0x4d, 0x45, 0x54, 0x45, 0x52, 0x53, 0x20, 0x61, 0x3d,
                                      0x22, 0x30, 0xac, 0xbf, 0xbb, 0xa6, 0x22, 0x2f, 0x3e, 0x00 };
    scratch.file ("hanging.state").replaceWithData (hanging, sizeof (hanging));
}

// Every file in the folder with its contents; folders and FIFOs by name.
std::map<juce::String, std::string> contentsOf (const ScratchFolder& scratch)
{
    std::map<juce::String, std::string> found;
    for (const auto& name : scratch.names())
    {
        juce::MemoryBlock bytes;
        // Reading the FIFO would block the test, so only regular files are loaded. The check
        // follows symbolic links, so link.wav and out-link.wav are listed with the contents of
        // their targets.
        if (std::filesystem::is_regular_file (scratch.file (name).getFullPathName().toStdString()))
            scratch.file (name).loadFileAsData (bytes);
        // The entry is made even when nothing was read, so a folder, FIFO or empty file that
        // appears or vanishes still makes two snapshots differ.
        auto& contents = found[name];
        if (! bytes.isEmpty()) // an empty block has no data to copy from
            contents.assign (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }
    return found;
}
} // namespace

// Each case names its arguments as a function of the scratch folder, because the table is built
// before any folder exists and each case gets a new one.
TEST (RenderErrors, RefusedWithOneLineAndNothingLost)
{
    using Arguments = std::function<juce::StringArray (const ScratchFolder&)>;
    const auto in = [] (const ScratchFolder& s) { return s.file ("in.wav").getFullPathName(); };
    const auto out = [] (const ScratchFolder& s) { return s.file ("out.wav").getFullPathName(); };
    // Builds the usual command line, in.wav to out.wav, with the options after it. The inner
    // function captures by copy because it is called later, from the table, when the parameters
    // here are gone.
    const auto renderWith = [in, out] (juce::StringArray options) -> Arguments
    {
        return [in, out, options] (const ScratchFolder& s)
        {
            juce::StringArray arguments { in (s), out (s) };
            arguments.addArray (options);
            return arguments;
        };
    };
    // The module's path depends on the folder, so the options can only be put together once the
    // inner function is given one; it then calls the function that renderWith returns at once.
    const auto moduleAt = [renderWith] (const char* name) -> Arguments
    {
        return [renderWith, name] (const ScratchFolder& s)
        { return renderWith ({ "--plugin", s.file (name).getFullPathName() }) (s); };
    };
    // The output is the first name; the rest are options, each followed by a file in the folder.
    const auto files = [in] (const char* output, std::vector<std::pair<const char*, const char*>> options) -> Arguments
    {
        return [in, output, options] (const ScratchFolder& s)
        {
            juce::StringArray arguments { in (s), s.file (output).getFullPathName() };
            for (const auto& [option, name] : options)
                arguments.addArray ({ option, s.file (name).getFullPathName() });
            return arguments;
        };
    };
    const auto stateAt = [files] (const char* name) { return files ("out.wav", { { "--state", name } }); };
    // Names the LV2 bundle as the module, so that the state is judged by what that build writes
    // and not by what the VST3 build writes.
    const auto lv2StateAt = [renderWith] (const char* name) -> Arguments
    {
        return [renderWith, name] (const ScratchFolder& s)
        { return renderWith ({ "--plugin", lv2Bundle().getFullPathName(), "--state", s.file (name).getFullPathName() }) (s); };
    };

    struct Case
    {
        const char* name;
        Arguments arguments;
        int exitCode;
        // A part of the message that must appear somewhere in the output; the checks on the prefix
        // and on the single line are the same for all cases.
        const char* mentions;
    };

    // Order of checks matters in several cases. room.state holds plain text that is no state, yet
    // the cases that load it expect a command line error about the clash, so clashes must be found
    // before the state is read. The clashes are also spelt in different ways, by the same path, by
    // a path through another folder, by a symbolic link and by a hard link, so comparing names is
    // not enough. The state read from /dev/zero has no end, so the tool must stop at a size limit
    // instead of reading it all.
    const Case cases[] = {
        { "missing input", [out] (const ScratchFolder& s) { return juce::StringArray { s.file ("gone.wav").getFullPathName(), out (s) }; },
          input, "there is no such file" },
        { "input that is not audio", [out] (const ScratchFolder& s) { return juce::StringArray { s.file ("notes.wav").getFullPathName(), out (s) }; },
          input, "notes.wav: libsndfile cannot read it" },
        { "input with three channels", [out] (const ScratchFolder& s) { return juce::StringArray { s.file ("surround.wav").getFullPathName(), out (s) }; },
          input, "3 channels" },
        { "output is the input", [in] (const ScratchFolder& s) { return juce::StringArray { in (s), in (s) }; },
          commandLine, "the output would overwrite the input" },
        { "output is the input spelt another way", [in] (const ScratchFolder& s) { return juce::StringArray { in (s), s.file ("sub").getFullPathName() + "/../in.wav" }; },
          commandLine, "overwrite the input" },
        { "output is a link to the input", [in] (const ScratchFolder& s) { return juce::StringArray { in (s), s.file ("link.wav").getFullPathName() }; },
          commandLine, "overwrite the input" },
        { "output in a missing folder", [in] (const ScratchFolder& s) { return juce::StringArray { in (s), s.file ("nowhere/out.wav").getFullPathName() }; },
          output, "cannot write into" },
        { "the saved state would replace the input", files ("out.wav", { { "--save-state", "in.wav" } }),
          commandLine, "the --save-state file would overwrite the input" },
        { "the saved state would replace the output, through a link", files ("out.wav", { { "--save-state", "out-link.wav" } }),
          commandLine, "the output and the --save-state file would both be written to" },
        { "the output would replace the state it loads", files ("room.state", { { "--state", "room.state" } }),
          commandLine, "the output would overwrite the --state file" },
        { "a state saved over itself, through a hard link", files ("out.wav", { { "--state", "room.state" }, { "--save-state", "room-too.state" } }),
          commandLine, "the --save-state file would overwrite the --state file" },
        { "the input loaded as the state", files ("out.wav", { { "--state", "link.wav" } }),
          commandLine, "the input and the --state file are the same file" },
        { "a preset saved over the one it loads", files ("out.wav", { { "--preset", "room.state" }, { "--save-preset", "room-too.state" } }),
          commandLine, "the --save-preset file would overwrite the --preset file" },
        { "the saved preset would replace the output", files ("out.wav", { { "--save-preset", "out.wav" } }),
          commandLine, "the output and the --save-preset file would both be written to" },
        { "an empty folder as the output", files ("empty", {}), commandLine, "empty is a folder; give the name of a file to write" },
        { "a folder to save the state as", files ("out.wav", { { "--save-state", "sub" } }), commandLine, "is a folder" },
        { "a device as the output", [in] (const ScratchFolder& s) { return juce::StringArray { in (s), "/dev/full" }; },
          commandLine, "the output /dev/full is not a regular file" },
        { "a device to save the state in", renderWith ({ "--save-state", "/dev/null" }), commandLine, "/dev/null is not a regular file" },
        { "a FIFO as the output", files ("fifo", {}), commandLine, "fifo is not a regular file" },
        { "a FIFO to save the preset in", files ("out.wav", { { "--save-preset", "fifo" } }), commandLine, "fifo is not a regular file" },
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
        { "state file with text no XML reader should see", stateAt ("hanging.state"), input, "hanging.state is not a state" },
        { "an empty state file", stateAt ("empty.state"), input, "empty.state is empty" },
        { "a state whose settings the module refuses", stateAt ("refused.state"), input, "refused.state holds settings that Velunor refuses" },
        { "an audio file as the state", stateAt ("surround.wav"), input, "surround.wav is not a state that --save-state writes for this VST3 module" },
        { "random bytes as the state", stateAt ("noise.state"), input, "noise.state is not a state" },
        { "the module's own state, not as the host keeps it", stateAt ("raw.state"), input, "raw.state is not a state" },
        { "a host record whose module state is not base64", stateAt ("garbled.state"), input, "garbled.state is not a state" },
        { "an LV2 state for the VST3 build", stateAt ("lv2.state"), input, "lv2.state is not a state that --save-state writes for this VST3 module" },
        { "a VST3 state for the LV2 build", lv2StateAt ("vst3.state"), input, "vst3.state is not a state that --save-state writes for this LV2 module" },
        { "an endless device as the state", renderWith ({ "--state", "/dev/zero" }), input, "/dev/zero is too large" },
        { "missing module", moduleAt ("missing.vst3"), module, "no module at" },
        { "a folder that holds no module", moduleAt ("fake.vst3"), module, "no VST3 plug-in" },
        { "an LV2 folder without a manifest", moduleAt ("fake.lv2"), module, "not an LV2 bundle" },
        { "a file that is no module at all", moduleAt ("in.wav"), module, "expects a .vst3 or an .lv2 bundle" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new folder for each case keeps a file damaged by one from upsetting the next.
        ScratchFolder scratch;
        prepare (scratch);
        // Taken after the folder is filled and before the tool runs, so any difference later is
        // the tool's doing.
        const auto before = contentsOf (scratch);

        const auto run = runRender (c.arguments (scratch));

        EXPECT_EQ (run.exitCode, c.exitCode);
        EXPECT_NE (run.output.find (c.mentions), std::string::npos) << run.output;
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the output begins with the tool's name.
        EXPECT_EQ (run.output.rfind ("velunor-render: ", 0), 0u) << run.output;
        // One newline in all: a second message, or a library's own warning on a line of its own,
        // would fail here.
        EXPECT_EQ (std::count (run.output.begin(), run.output.end(), '\n'), 1) << run.output;

        // Compares names and contents together, so a leftover temporary file counts as a failure
        // just as a changed output does.
        EXPECT_TRUE (contentsOf (scratch) == before) << "files were added, removed or changed";
    }
}
