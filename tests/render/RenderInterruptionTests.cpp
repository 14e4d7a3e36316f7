// Ctrl-C, a termination request, a hang-up or a quit request stops velunor-render at
// any point with exit code 128 + the signal's number and one line, and leaves no
// partial file: as it starts, while it sets up, even when it waits on a state file
// that never arrives, and while it renders.

#include "RenderProcess.h"
#include "RenderToolSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <csignal>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// 128 plus the signal's number, here 2.
constexpr int interrupted = 130; // SIGINT
constexpr auto promptly = std::chrono::seconds (10);

// Waits until some process has the pipe open for reading, and returns its
// writing end, which the test keeps open without writing: the reader waits.
int writingEndOnceRead (const juce::File& pipe)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (1);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Opening a pipe for writing without blocking fails with ENXIO while nobody reads it, so
        // success proves that the tool has opened its state file. A blocking open would instead
        // hang the test if the tool never got there.
        const auto end = open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (end >= 0)
            return end;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    // No reader came within a minute; the caller asserts on the negative value.
    return -1;
}

// Relies on the temporary output having a name that starts with a dot, which none of the files the
// tests create themselves has.
bool hiddenFileIn (const ScratchFolder& scratch)
{
    for (const auto& name : scratch.names())
        if (name.startsWithChar ('.'))
            return true;
    return false;
}

void expectStoppedCleanly (const ToolRun& run, int exitCode = interrupted)
{
    EXPECT_EQ (run.exitCode, exitCode) << run.output;
    // The whole output is compared, not searched, so any further line fails the test.
    EXPECT_EQ (run.output, "velunor-render: interrupted; nothing was written\n");
}

// True once the process has blocked `signalNumber`: the first thing velunor-render
// does, before any library starts.
bool blocks (pid_t process, int signalNumber)
{
    // Linux gives the blocked signals as a hexadecimal mask in which signal n is bit n - 1.
    // SIGTERM is 15, so a mask of 4000 shifted right by 14 leaves 1.
    std::ifstream status ("/proc/" + std::to_string (process) + "/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("SigBlk:", 0) == 0)
            return ((std::stoull (line.substr (7), nullptr, 16) >> (signalNumber - 1)) & 1u) != 0;
    // Also the answer when the status file cannot be read, for instance because the process has
    // gone; the caller's deadline ends the wait then.
    return false;
}
} // namespace

TEST (RenderInterruption, WhileWaitingForAStateFile)
{
    struct Case
    {
        const char* name;
        int signalNumber;
        int exitCode;
        bool throughLv2;
    };
    const Case cases[] = {
        { "Ctrl-C", SIGINT, interrupted, false },
        { "a termination request", SIGTERM, 143, false },
        { "a hang-up, with the LV2 build and its search folder", SIGHUP, 129, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        writeAudio (scratch.file ("in.wav"), testSignal (48000.0, 2, 0.2), SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        scratch.file ("out.wav").replaceWithText ("an earlier render worth keeping");
        const auto pipe = scratch.file ("slow.state");
        // A named pipe stands in for the state file: a reader waits on it for as long as a writer
        // holds it open and sends nothing.
        ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
        const auto temporary = scratch.file ("tmp");
        ASSERT_TRUE (temporary.createDirectory());
        // Taken after the pipe and the temporary folder are made, so that both count as expected
        // names.
        const auto namesBefore = scratch.names();

        juce::StringArray arguments { scratch.file ("in.wav").getFullPathName(), scratch.file ("out.wav").getFullPathName(),
                                      "--state", pipe.getFullPathName() };
        if (c.throughLv2)
            arguments.addArray ({ "--plugin", lv2Bundle().getFullPathName() });
        // The second setting is the folder the tool uses for temporary files, kept apart so that
        // it can be checked for leftovers.
        RenderProcess render (arguments, { {}, temporary });

        const auto writingEnd = writingEndOnceRead (pipe);
        ASSERT_GE (writingEnd, 0) << "velunor-render never opened the state file";
        render.sendSignal (c.signalNumber);
        const auto run = render.finish (promptly);
        // Closed only once the process has ended. Closing it earlier would give the reader an end
        // of file, and the tool would go on instead of being stopped while it waits.
        close (writingEnd);

        expectStoppedCleanly (run, c.exitCode);
        EXPECT_EQ (scratch.file ("out.wav").loadFileAsString(), "an earlier render worth keeping");
        EXPECT_EQ (scratch.names(), namesBefore);
        // The first count leaves out hidden entries and the second takes only names starting with
        // a dot, so together they cover both kinds without counting one twice.
        EXPECT_EQ (temporary.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*")
                       + temporary.getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*"),
                   0)
            << "the LV2 search folder was left behind";
    }
}

TEST (RenderInterruption, EverySignalAtTheStartAndWhileRendering)
{
    struct Signal
    {
        const char* name;
        int number;
        int exitCode;
    };
    const Signal signals[] = { { "SIGINT", SIGINT, 130 }, { "SIGTERM", SIGTERM, 143 }, { "SIGHUP", SIGHUP, 129 }, { "SIGQUIT", SIGQUIT, 131 } };

    ScratchFolder scratch;
    // One frame per block makes a render of a few seconds last long enough.
    writeAudio (scratch.file ("in.wav"), testSignal (48000.0, 2, 10.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const auto earlier = "an earlier render worth keeping";
    scratch.file ("out.wav").replaceWithText (earlier);
    scratch.file ("room.state").replaceWithText ("an earlier state worth keeping");
    // One folder serves all the signals, so this list must hold again after every pair of runs.
    const auto namesBefore = scratch.names();
    const juce::StringArray arguments { scratch.file ("in.wav").getFullPathName(), scratch.file ("out.wav").getFullPathName(),
                                        "--block", "1", "--save-state", scratch.file ("room.state").getFullPathName() };

    for (const auto& signal : signals)
    {
        {
            SCOPED_TRACE (std::string (signal.name) + " at the start");
            RenderProcess render (arguments);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
            // A signal sent before the process blocks it would take its default action and kill
            // the process, with no message and no exit code of its own. Yielding instead of
            // sleeping keeps the signal close to the earliest moment it can be handled.
            while (! blocks (render.processId(), signal.number) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            render.sendSignal (signal.number);
            expectStoppedCleanly (render.finish (promptly), signal.exitCode);
        }
        {
            SCOPED_TRACE (std::string (signal.name) + " while rendering");
            RenderProcess render (arguments);
            // The temporary output shows that the render has begun.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (1);
            // The previous run has ended and should have left nothing hidden, so a hidden file now
            // belongs to this render.
            while (! hiddenFileIn (scratch) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            // Looks again because the loop also ends at its deadline, and because a signal sent
            // after the render had finished would test nothing.
            ASSERT_TRUE (hiddenFileIn (scratch)) << "the render never began writing";
            render.sendSignal (signal.number);
            expectStoppedCleanly (render.finish (promptly), signal.exitCode);
        }
        // Checked after both runs: neither the earlier output nor the earlier state may be
        // replaced, even when the signal comes in the middle of writing.
        EXPECT_EQ (scratch.file ("out.wav").loadFileAsString(), earlier);
        EXPECT_EQ (scratch.file ("room.state").loadFileAsString(), "an earlier state worth keeping");
        EXPECT_EQ (scratch.names(), namesBefore);
    }
}
