// State and preset files holding what hung, aborted or crashed a host, in records and
// presets that are themselves well formed: velunor-render hands them on (its readers
// take the record) and the module refuses what they hold, or the tool refuses the
// file; either way the run ends promptly and the render is the one without the file.

#include "RenderToolSupport.h"

#include "BinaryValueTree.h"
#include "Lv2HostRecord.h"
#include "MemoryBlockText.h"
#include "StateLayout.h"
#include "Vst3ClassIds.h"
#include "Vst3HostRecord.h"
#include "Vst3PresetFormat.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>

namespace
{
namespace state = velunor::state;
using Bytes = std::vector<char>;

// The XML leaves A unclosed and puts a processing instruction inside the tag of B. The wrappers
// around it are well formed, so the text gets as far as the XML parser.
Bytes hangingComponent() { return state::componentStateAround (state::processorStateAround ("<A><B/<?x?>>"), state::privateDataFor (false)); }

// The parameters are ordinary, which leaves the nesting as the only thing to refuse. A reader that
// recurses once per level would need 100,000 stack frames.
Bytes deepPrivateDataComponent()
{
    return state::componentStateAround (state::processorStateAround ("<PARAMETERS><PARAM id=\"dry\" value=\"0.5\"/></PARAMETERS>"),
                                        velunor::hostile::nestedValueTrees (100000));
}

// Only the component state is given; the record's second part stays unset.
Bytes vst3Record (const Bytes& component) { return velunor::records::writeVst3HostRecord ({ component, std::nullopt }); }

// The preset carries the module's own class id, so it cannot be turned down merely for belonging
// to another plug-in.
Bytes vst3PresetHolding (const Bytes& component)
{
    const auto file = Vst3PresetFormat::write ({ velunor::vst3::classIdText (velunor::vst3::audioModuleClass),
                                                 { component.begin(), component.end() } });
    return { file.begin(), file.end() };
}

// A record as the LV2 host keeps it, holding the given state string.
Bytes lv2Record (const std::string& stateString)
{
    // Everything but the state string is ordinary, so the outcome of a case depends on that string
    // alone.
    velunor::records::Lv2HostRecord record;
    record.subject = "urn:ostrelle:velunor/savedState";
    record.pluginUri = "urn:ostrelle:velunor";
    record.ports = { { "enabled", "1.0" }, { "freeWheeling", "0.0" } };
    record.state = { { "urn:ostrelle:velunor:StateString", stateString } };
    const auto text = velunor::records::writeLv2HostRecord (record);
    return { text.begin(), text.end() };
}

// Writes the size and then the data, in the form of the "-5.AAAA" strings below but with the true
// size, so that the decoded content is what gets tested.
std::string encoded (const Bytes& bytes) { return velunor::records::encodeMemoryBlockText (bytes); }
} // namespace

TEST (RenderHostileStates, WhatHungOrAbortedAHostEndsPromptlyAndChangesNothing)
{
    ScratchFolder scratch;
    writeAudio (scratch.file ("in.wav"), testSignal (48000.0, 2, 0.2), SF_FORMAT_WAV | SF_FORMAT_FLOAT);

    struct Case
    {
        const char* what;
        const char* option;
        Bytes file;
        // Chooses both the plug-in build to run and the plain render to compare with.
        bool lv2;
        int exitCode; // 0: rendered as without the file (the LV2 host cannot tell a refusal)
    };
    // The same kind of damage has two outcomes: through VST3 the run ends with 3, while through
    // LV2 it ends with 0 and the output must equal the plain render.
    const Case cases[] = {
        { "a VST3 record holding the hanging state", "--state", vst3Record (hangingComponent()), false, 3 },
        { "a VST3 record holding private data 100,000 deep", "--state", vst3Record (deepPrivateDataComponent()), false, 3 },
        { "a VST3 record whose state has a negative size", "--state",
          state::processorStateAround ("<VST3PluginState><IComponent>-5.AAAA</IComponent></VST3PluginState>"), false, 3 },
        { "a VST3 record claiming 2e9 bytes", "--state",
          state::processorStateAround ("<VST3PluginState><IComponent>2000000000.A</IComponent></VST3PluginState>"), false, 3 },
        { "the hanging state itself", "--state", state::processorStateAround ("<A><B/<?x?>>"), false, 3 },
        { "a preset holding the hanging state", "--preset", vst3PresetHolding (hangingComponent()), false, 3 },
        { "a preset holding private data 100,000 deep", "--preset", vst3PresetHolding (deepPrivateDataComponent()), false, 3 },
        { "an LV2 record whose state string has a negative size", "--state", lv2Record ("-5.AAAA"), true, 0 },
        { "an LV2 record whose state string claims 2e9 bytes", "--state", lv2Record ("2000000000.A"), true, 0 },
        { "an LV2 record holding the hanging state", "--state", lv2Record (encoded (state::processorStateAround ("<A><B/<?x?>>"))), true, 0 },
    };

    // The plain and the hostile runs share this one argument list, so they differ only in what is
    // passed as the last parameter. Without that the byte comparison below would prove nothing.
    const auto render = [&] (const juce::String& output, bool lv2, juce::StringArray more)
    {
        juce::StringArray arguments { scratch.file ("in.wav").getFullPathName(), scratch.file (output).getFullPathName(),
                                      "--tail", "0.3", "--quiet" };
        if (lv2)
            arguments.addArray ({ "--plugin", lv2Bundle().getFullPathName() });
        arguments.addArray (more);
        return runRender (arguments);
    };

    // Each build gets its own plain render, made before any hostile file exists. A failure stops
    // the test, since the LV2 cases would have nothing to be compared with.
    for (const bool lv2 : { false, true })
        ASSERT_EQ (render (lv2 ? "plain-lv2.wav" : "plain-vst3.wav", lv2, {}).exitCode, 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every case overwrites the same file, so no earlier content is left for the next run.
        scratch.file ("hostile").replaceWithData (c.file.data(), c.file.size());
        // Taken before the process starts, so the limit covers start-up, loading the file and
        // rendering together.
        const auto started = std::chrono::steady_clock::now();
        const auto run = render ("out.wav", c.lv2, { c.option, scratch.file ("hostile").getFullPathName() });
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (30)) << "a hang, not a slow machine";
        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;

        if (c.exitCode == 0)
        {
            juce::MemoryBlock rendered, plain;
            scratch.file ("out.wav").loadFileAsData (rendered);
            scratch.file (c.lv2 ? "plain-lv2.wav" : "plain-vst3.wav").loadFileAsData (plain);
            // The size check matters because a file that cannot be loaded leaves its block empty,
            // and two empty blocks would match.
            EXPECT_TRUE (rendered.getSize() > 0 && rendered.matches (plain.getData(), plain.getSize()))
                << "the render is the one without the file";
        }
        // Removed so that a later case which writes nothing cannot pass on this case's output.
        scratch.file ("out.wav").deleteFile();
    }
}
