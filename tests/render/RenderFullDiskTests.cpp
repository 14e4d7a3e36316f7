// A disk that fills while velunor-render writes: every write, the flush and the
// close are checked; the render fails with exit code 5, the temporary file is
// removed and the file the output would have replaced is kept as it was.
//
// The honest test is a real file system that runs out of room: a tmpfs of a few
// pages (see TinyFilesystem). A file-size limit (RLIMIT_FSIZE, which fails
// writes past it as a full disk does) shows the same everywhere, without the
// right to mount.

#include "RenderProcess.h"
#include "RenderToolSupport.h"
#include "TinyFilesystem.h"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace
{
constexpr int outputFailure = 5;

// A file that cannot be loaded gives an empty block, so an earlier output that has vanished shows
// up as a mismatch with the bytes taken before the run.
juce::MemoryBlock contents (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// Rounds up: no bytes need 0 pages, exactly one page of bytes needs 1, and a single byte more
// needs 2.
size_t pagesFor (size_t bytes) { return (bytes + TinyFilesystem::pageSize - 1) / TinyFilesystem::pageSize; }

// A short input, and what rendering it (with a fixed tail) writes when there is room.
struct Fixture
{
    ScratchFolder scratch;
    // Members are initialised in the order they are declared, so the scratch folder must stay
    // above this line.
    juce::File input = scratch.file ("in.wav");
    juce::StringArray options { "--tail", "0.25" };
    juce::MemoryBlock fullOutput;

    // Renders once where there is room and keeps the bytes as the measure for both tests of the
    // output file. The check is an EXPECT because GoogleTest's ASSERT macros return from the
    // function, which a constructor does not allow.
    Fixture()
    {
        writeAudio (input, testSignal (48000.0, 2, 0.3), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        const auto reference = scratch.file ("reference.wav");
        const auto run = runRender (arguments (reference));
        EXPECT_EQ (run.exitCode, 0) << run.output;
        fullOutput = contents (reference);
    }

    juce::StringArray arguments (const juce::File& output, const juce::StringArray& more = {}) const
    {
        juce::StringArray result { input.getFullPathName(), output.getFullPathName() };
        result.addArray (options);
        result.addArray (more);
        return result;
    }
};

// Shared by all three tests; the kept file is the output in two of them and the state file in the
// third. The name lists are compared element by element, so both must be in the same order.
void expectRefusedAndKept (const ToolRun& run, const juce::File& kept, const juce::MemoryBlock& keptBefore,
                           const juce::StringArray& namesBefore, const juce::StringArray& namesAfter)
{
    EXPECT_EQ (run.exitCode, outputFailure) << run.output;
    // The message has to name the file the user asked for, not the temporary one that was being
    // written.
    EXPECT_NE (run.output.find ("cannot write " + kept.getFullPathName().toStdString()), std::string::npos) << run.output;
    EXPECT_NE (run.output.find ("kept as it was"), std::string::npos) << run.output;
    // Exactly one newline means a single line of report; a second message from anywhere in the
    // process would fail here.
    EXPECT_EQ (std::count (run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_EQ (contents (kept), keptBefore) << "the earlier file was changed";
    EXPECT_EQ (namesAfter, namesBefore) << "a temporary file was left behind";
}
} // namespace

TEST (RenderFullDisk, OnATinyFilesystem)
{
    Fixture fixture;
    // More than four pages means at least five, which keeps the cases apart: for five pages they
    // are 1, 2, 4 and 5. The mount folders are named after these numbers, so they stay distinct
    // too.
    ASSERT_GT (fixture.fullOutput.getSize(), 4 * TinyFilesystem::pageSize);
    const auto outputPages = pagesFor (fixture.fullOutput.getSize());
    const juce::String earlier ("an earlier render worth keeping");

    struct Case
    {
        const char* name;
        size_t pages; // besides the page the earlier output takes
        bool fits;
    };
    const Case cases[] = {
        { "no room beyond the header", 1, false },
        { "room for half of it", outputPages / 2, false },
        { "room for all but the last page, which the final flush writes", outputPages - 1, false },
        { "room for all of it", outputPages, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The extra page holds the earlier output, which must survive beside the temporary file
        // until the new one is complete. An output of five pages is thus tried on disks of 2, 3, 5
        // and 6 pages.
        TinyFilesystem disk (fixture.scratch.file ("disk-" + juce::String (c.pages)), c.pages + 1);
        // Skipping returns from the whole test, so the first failed mount ends it for the
        // remaining cases as well.
        if (! disk.mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.whyNotMounted()
                         << "); RenderFullDisk.UnderAFileSizeLimit shows the same";

        const auto output = disk.file ("out.wav");
        ASSERT_TRUE (output.replaceWithText (earlier));
        const auto before = contents (output);
        const auto namesBefore = juce::StringArray (output.getFileName());

        const auto run = runRender (fixture.arguments (output));

        juce::StringArray namesAfter;
        // Hidden entries are listed too, since no flag excludes them; a leftover temporary file
        // whose name starts with a dot is therefore seen.
        for (const auto& entry : juce::RangedDirectoryIterator (output.getParentDirectory(), false, "*", juce::File::findFilesAndDirectories))
            namesAfter.add (entry.getFile().getFileName());

        if (c.fits)
        {
            EXPECT_EQ (run.exitCode, 0) << run.output;
            // Byte for byte the same as the reference, although that was written to another file
            // system under another name.
            EXPECT_EQ (contents (output), fixture.fullOutput);
            EXPECT_EQ (namesAfter, namesBefore);
        }
        else
        {
            expectRefusedAndKept (run, output, before, namesBefore, namesAfter);
            EXPECT_NE (run.output.find ("No space left on device"), std::string::npos) << run.output;
        }
    }
}

TEST (RenderFullDisk, SavingAStateOnAFullFilesystem)
{
    Fixture fixture;
    TinyFilesystem disk (fixture.scratch.file ("disk"), 2);
    if (! disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.whyNotMounted() << ")";

    // The earlier state takes one page and a filler the other.
    const auto state = disk.file ("room.state");
    ASSERT_TRUE (state.replaceWithText ("an earlier state worth keeping"));
    juce::MemoryBlock filler (TinyFilesystem::pageSize, true);
    // Written after the state file, so that both pages are taken and a new state finds no room at
    // all.
    ASSERT_TRUE (disk.file ("filler").replaceWithData (filler.getData(), filler.getSize()));
    const auto before = contents (state);
    const juce::StringArray namesBefore { "filler", "room.state" };

    // The audio goes to the scratch folder, outside the full disk, so that saving the state is the
    // step that fails.
    const auto run = runRender (fixture.arguments (fixture.scratch.file ("out.wav"), { "--save-state", state.getFullPathName() }));

    juce::StringArray namesAfter;
    for (const auto& entry : juce::RangedDirectoryIterator (state.getParentDirectory(), false, "*", juce::File::findFilesAndDirectories))
        namesAfter.add (entry.getFile().getFileName());
    // A directory is listed in no guaranteed order, while the expected names are written in
    // alphabetical order.
    namesAfter.sort (false);
    expectRefusedAndKept (run, state, before, namesBefore, namesAfter);
}

TEST (RenderFullDisk, UnderAFileSizeLimit)
{
    Fixture fixture;
    const auto full = static_cast<uint64_t> (fixture.fullOutput.getSize());

    struct Case
    {
        const char* name;
        uint64_t largestFileBytes;
        bool fits;
    };
    // The limit is the largest size a file may reach, so a limit equal to the full size still fits
    // and one byte less does not.
    const Case cases[] = {
        { "room for the header only", 100, false },
        { "room for half of it", full / 2, false },
        { "room for all but its last byte", full - 1, false },
        { "room for all of it", full, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScratchFolder folder;
        const auto output = folder.file ("out.wav");
        ASSERT_TRUE (output.replaceWithText ("an earlier render worth keeping"));
        const auto before = contents (output);
        const auto namesBefore = folder.names();

        // The limit applies to the render process alone; the test wrote the earlier output without
        // it.
        const auto run = runRenderWithin ({ c.largestFileBytes, {} }, fixture.arguments (output));

        if (c.fits)
        {
            EXPECT_EQ (run.exitCode, 0) << run.output;
            EXPECT_EQ (contents (output), fixture.fullOutput);
            EXPECT_EQ (folder.names(), namesBefore);
        }
        else
        {
            expectRefusedAndKept (run, output, before, namesBefore, folder.names());
            // This is the system's text for EFBIG. A write past the limit also raises SIGXFSZ,
            // which by default kills the process, so seeing this text with exit code 5 means the
            // tool outlived the signal and got the error from the write.
            EXPECT_NE (run.output.find ("File too large"), std::string::npos) << run.output;
        }
    }
}
