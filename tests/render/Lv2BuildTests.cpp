// The LV2 build, loaded by hosts that were not written here: the framework's LV2
// host (inside velunor-render) must hear exactly what its VST3 host hears, and
// Debian's lilv must find the bundle under its URI.

#include "RenderToolSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

// Both builds get the same input, settings and block size through the same tool, so a difference
// can come only from the plug-in format or its host.
TEST (Lv2Build, SoundsExactlyLikeTheVst3Build)
{
    struct Case
    {
        const char* name;
        int blockSize;
        std::vector<Setting> settings;
    };
    // The block sizes are far apart on purpose: with one frame per block a parameter change or a
    // buffer handled once per block shows up differently than with 512.
    const Case cases[] = {
        { "one frame at a time", 1,
          { { "time", "0.9", "" }, { "predelay", "40", "" }, { "quality", "Sunny Tape", "" }, { "lowcut", "150", "" },
            { "mod", "0.4", "" }, { "wet", "0.8", "" } } },
        { "512-frame blocks, frozen", 512,
          { { "freeze", "On", "" }, { "quality", "Scorched Cassette", "" }, { "size", "0.4", "" }, { "tone", "0.2", "" },
            { "diffusion", "0.9", "" }, { "pregain", "1.5", "" }, { "dry", "0.25", "" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        // Float samples keep the input from being rounded to an integer format on its way through
        // the file.
        writeAudio (scratch.file ("in.wav"), testSignal (48000.0, 2, 0.25), SF_FORMAT_WAV | SF_FORMAT_FLOAT);

        // The exit code is checked with EXPECT, because an ASSERT returns without a value and
        // cannot be used in a lambda that returns audio.
        const auto renderThrough = [&] (const juce::File& bundle, const char* output)
        {
            juce::StringArray arguments { scratch.file ("in.wav").getFullPathName(), scratch.file (output).getFullPathName(),
                                          "--plugin", bundle.getFullPathName(), "--block", juce::String (c.blockSize),
                                          "--tail", "0.25" };
            arguments.addArray (setArguments (c.settings));
            const auto run = runRender (arguments);
            EXPECT_EQ (run.exitCode, 0) << run.output;
            return readAudio (scratch.file (output)).audio;
        };

        const auto throughVst3 = renderThrough (vst3Bundle(), "vst3.wav");
        const auto throughLv2 = renderThrough (lv2Bundle(), "lv2.wav");
        // The comparison answers with text, empty when the two agree, so a failure prints where
        // they part.
        EXPECT_EQ (differenceBetween (throughLv2, throughVst3), "");
    }
}

TEST (Lv2Build, DebiansLilvFindsItUnderItsUri)
{
    // lilv searches the folders in LV2_PATH for bundles, so it needs the bundle's parent. Setting
    // it replaces the default search path, which keeps plug-ins installed on the machine out of
    // the list.
    const auto searchPath = "LV2_PATH=" + lv2Bundle().getParentDirectory().getFullPathName();

    const auto listed = runCommand ({ "env", searchPath, "lv2ls" });
    // env starts even when lv2ls does not exist, so runCommand does not throw and a missing tool
    // shows up here as a nonzero exit code.
    ASSERT_EQ (listed.exitCode, 0) << "lv2ls (Debian's lilv-utils) is missing or failed: " << listed.output;
    // The output holds standard error too, so a warning from lilv about the bundle fails this
    // exact comparison as well as a second plug-in would.
    EXPECT_EQ (listed.output, "urn:ostrelle:velunor\n");

    const auto info = runCommand ({ "env", searchPath, "lv2info", "urn:ostrelle:velunor" });
    ASSERT_EQ (info.exitCode, 0) << info.output;
    // The runs of spaces are lv2info's own column layout and are part of the match.
    for (const auto* expected : { "Name:              Velunor", "Author:            Ostrelle", "Symbol:      audio_in_1",
                                  "Symbol:      audio_in_2", "Symbol:      audio_out_1", "Symbol:      audio_out_2" })
        EXPECT_NE (info.output.find (expected), std::string::npos) << expected << "\n" << info.output;
}

// A state saved through the LV2 build is what the LV2 build loads back.
TEST (Lv2Build, LoadsTheStateItSaved)
{
    ScratchFolder scratch;
    writeAudio (scratch.file ("in.wav"), testSignal (48000.0, 2, 0.25), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto renderTo = [&] (const char* output, juce::StringArray options)
    {
        juce::StringArray arguments { scratch.file ("in.wav").getFullPathName(), scratch.file (output).getFullPathName(),
                                      "--plugin", lv2Bundle().getFullPathName(), "--tail", "0.25" };
        arguments.addArray (options);
        const auto run = runRender (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return readAudio (scratch.file (output)).audio;
    };

    // Renders and saves in one run. The next run is given the state file and no settings, so
    // whatever it reproduces has come through the file.
    const auto withSettings = renderTo ("set.wav", { "--set", "time=0.9", "--set", "quality=Sunny Tape", "--set", "wet=0.8",
                                                     "--save-state", scratch.file ("lv2.state").getFullPathName() });
    // The saved state is text that names its plug-in by URI in angle brackets.
    EXPECT_TRUE (scratch.file ("lv2.state").loadFileAsString().contains ("<urn:ostrelle:velunor>"));
    const auto fromState = renderTo ("from-state.wav", { "--state", scratch.file ("lv2.state").getFullPathName() });
    EXPECT_EQ (differenceBetween (fromState, withSettings), "");
    // Guards the comparison above: if the settings were ignored, both renders would be equal with
    // nothing saved or loaded.
    EXPECT_NE (differenceBetween (renderTo ("defaults.wav", {}), withSettings), "") << "the settings changed nothing";
}
