// Parameters as the tool shows and sets them through the VST3 host, and the
// state it saves and loads.

#include "RenderToolSupport.h"

#include "CorvanelAudioProcessor.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <regex>

namespace
{
// The listing's columns are separated by two spaces or more.
std::vector<std::vector<std::string>> tableRows (const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines (text);
    std::string line;
    // Single spaces stay inside a cell, so "Sunny Tape" and "250.0 Hz" are one column each. The -1
    // below picks the text between the gaps. A blank line still gives a row with one empty cell,
    // so the first cell of a row can be read without a check.
    const std::regex gap ("  +");
    while (std::getline (lines, line))
        rows.push_back ({ std::sregex_token_iterator (line.begin(), line.end(), gap, -1), {} });
    return rows;
}
} // namespace

TEST (RenderParameters, ListedByTheIdentifiersUsersType)
{
    // The values are typed in other forms than the listing prints: lower case for a choice, 1 for
    // On, a number with its unit. The "current" column must show them in the parameter's own form.
    const auto run = runRender ({ "--list-params", "--set", "predelay=40", "--set", "quality=scorched cassette",
                                  "--set", "freeze=1", "--set", "lowcut=250 Hz" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto rows = tableRows (run.output);

    CorvanelAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // A header, each of the plug-in's parameters in order, then the host's bypass.
    ASSERT_EQ (rows.size(), static_cast<size_t> (parameters.size()) + 2) << run.output;
    EXPECT_EQ (rows.front(), (std::vector<std::string> { "identifier", "name", "range", "default", "current" }));

    for (int i = 0; i < parameters.size(); ++i)
    {
        // The cast to a reference throws when a parameter is not a ranged one, which fails the
        // test instead of reading a wrong type.
        const auto& parameter = dynamic_cast<juce::RangedAudioParameter&> (*parameters[i]);
        // Row 0 is the header, so parameter i is in row i + 1; the size assertion above keeps this
        // index in range.
        const auto& row = rows[static_cast<size_t> (i) + 1];
        SCOPED_TRACE (parameter.paramID.toStdString());
        ASSERT_EQ (row.size(), 5u);
        EXPECT_EQ (row[0], parameter.paramID.toStdString());
        EXPECT_EQ (row[1], parameter.getName (100).toStdString());

        // The default is a normalised value, which getText turns into the text shown. The label
        // follows after a space only when there is one, since a trailing space would break the
        // comparison. The --set options above must leave this column alone.
        auto defaultText = parameter.getText (parameter.getDefaultValue(), 100);
        if (parameter.getLabel().isNotEmpty())
            defaultText << " " << parameter.getLabel();
        EXPECT_EQ (row[3], defaultText.toStdString());
    }

    const auto rowFor = [&rows] (const std::string& identifier)
    {
        const auto found = std::find_if (rows.begin(), rows.end(), [&] (const auto& row) { return row[0] == identifier; });
        // An unknown identifier gives five empty cells, so the lookups below fail as ordinary
        // expectations instead of indexing past the end of a row.
        return found != rows.end() ? *found : std::vector<std::string> (5);
    };
    EXPECT_EQ (rowFor ("predelay")[2], "0.0 .. 250.0 ms");
    EXPECT_EQ (rowFor ("predelay")[4], "40.0 ms");
    EXPECT_EQ (rowFor ("quality")[2], "Clean 48k | Cold Digital | Sunny Tape | Scorched Cassette");
    EXPECT_EQ (rowFor ("quality")[4], "Scorched Cassette");
    EXPECT_EQ (rowFor ("freeze")[2], "Off | On");
    EXPECT_EQ (rowFor ("freeze")[4], "On");
    EXPECT_EQ (rowFor ("lowcut")[4], "250.0 Hz");
    EXPECT_EQ (rows.back()[1], "Bypass");
}

TEST (RenderParameters, SavedStateRendersTheSameAndSetAppliesOnTop)
{
    ScratchFolder scratch;
    writeAudio (scratch.file ("in.wav"), testSignal (48000.0, 2, 0.3), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto path = [&scratch] (const char* name) { return scratch.file (name).getFullPathName(); };
    // EXPECT and not ASSERT inside, because ASSERT returns without a value and this lambda returns
    // audio. Each call needs its own output name if the files are to stay apart.
    const auto renderTo = [&] (const char* output, juce::StringArray options)
    {
        juce::StringArray arguments { path ("in.wav"), path (output), "--tail", "0.2" };
        arguments.addArray (options);
        const auto run = runRender (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return readAudio (scratch.file (output)).audio;
    };

    // This run both renders and saves the state, so it has to come before the runs that load
    // saved.state.
    const auto withSettings = renderTo ("set.wav", { "--set", "time=0.2", "--set", "quality=Clean 48k",
                                                     "--set", "predelay=60", "--save-state", path ("saved.state") });
    ASSERT_TRUE (scratch.file ("saved.state").existsAsFile());

    // No --set is given here, so the settings can only come from the file. The next check shows
    // that they change the sound; without it, a tool that ignored both --set and --state would
    // pass.
    EXPECT_EQ (differenceBetween (renderTo ("from-state.wav", { "--state", path ("saved.state") }), withSettings), "");
    EXPECT_NE (differenceBetween (renderTo ("defaults.wav", {}), withSettings), "");

    // The state comes first, then --set changes one parameter of it.
    EXPECT_EQ (differenceBetween (renderTo ("state-then-set.wav", { "--state", path ("saved.state"), "--set", "time=0.9" }),
                                  renderTo ("all-set.wav", { "--set", "time=0.9", "--set", "quality=Clean 48k",
                                                             "--set", "predelay=60" })),
               "");
}
