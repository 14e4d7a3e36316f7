/*
 * Runs the tool as a child process with a chosen environment and file-size limit, and gathers its
 * output, exit code and resource use. The constructor forks and executes it with both output
 * streams on one pipe; finish() then drains that pipe while polling for the end. The process ID is
 * shared state: finish() sets it to -1 once the child is reaped, which turns later signals and the
 * destructor's kill into no-ops. Call finish() once per object.
 */
#include "RenderProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

RenderProcess::RenderProcess (const juce::StringArray& arguments, Conditions conditions)
{
    juce::StringArray command { VELUNOR_RENDER_TOOL, "--quiet" };
    command.addArray (arguments);

    // Everything the child needs is prepared before fork(): between fork() and
    // exec() only async-signal-safe calls are allowed.
    std::vector<std::string> words;
    for (const auto& word : command)
        words.push_back (word.toStdString());
    // The pointers are taken in a second loop, after the last push_back: a growing vector moves
    // its strings, and pointers into them would dangle.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    std::vector<std::string> variables;
    // An inherited TMPDIR is dropped when a folder is given, so the child does not get two. The
    // seven characters compared include the equals sign, so a variable such as TMPDIR2 is kept.
    for (auto** variable = environ; *variable != nullptr; ++variable)
        if (! conditions.temporaryFolder || std::strncmp (*variable, "TMPDIR=", 7) != 0)
            variables.emplace_back (*variable);
    if (conditions.temporaryFolder)
        variables.push_back ("TMPDIR=" + conditions.temporaryFolder->getFullPathName().toStdString());
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back (variable.data());
    envp.push_back (nullptr);
    // A pipe, not a file: a file-size limit would cut the tool's messages short.
    int ends[2];
    if (pipe (ends) != 0)
        throw std::runtime_error ("cannot make a pipe");

    pid = fork();
    if (pid == 0)
    {
        // Failures in the child end with _exit, which does not flush buffers copied from the
        // parent or run its exit handlers.
        if (dup2 (ends[1], STDOUT_FILENO) < 0 || dup2 (ends[1], STDERR_FILENO) < 0)
            _exit (126);
        close (ends[0]);
        close (ends[1]);
        if (conditions.largestFileBytes)
        {
            const auto largest = static_cast<rlim_t> (*conditions.largestFileBytes);
            const rlimit limit { largest, largest };
            // An ignored signal stays ignored across execve, whereas a handler would be reset.
            signal (SIGXFSZ, SIG_IGN);
            if (setrlimit (RLIMIT_FSIZE, &limit) != 0)
                _exit (126);
        }
        execve (argv[0], argv.data(), envp.data());
        _exit (127);
    }
    close (ends[1]);
    outputPipe = ends[0];
    // With an empty pipe, read() now returns at once, so finish() can go on checking its deadline.
    // The child's end stays blocking.
    fcntl (outputPipe, F_SETFL, O_NONBLOCK);
    if (pid < 0)
        throw std::runtime_error ("cannot start " + words.front());
}

RenderProcess::~RenderProcess()
{
    // The check matters: kill() with -1 would signal every process the user may signal.
    if (pid > 0)
    {
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
    }
    close (outputPipe);
}

void RenderProcess::readOutput()
{
    char chunk[4096];
    for (ssize_t got; (got = read (outputPipe, chunk, sizeof (chunk))) > 0;)
        output.append (chunk, static_cast<size_t> (got));
}

void RenderProcess::sendSignal (int signalNumber)
{
    if (pid > 0)
        kill (pid, signalNumber);
}

ToolRun RenderProcess::finish (std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    rusage usage {};
    while (wait4 (pid, &status, WNOHANG, &usage) == 0)
    {
        // Draining while waiting is necessary: a child that fills the pipe blocks in its write and
        // would never exit.
        readOutput();
        if (std::chrono::steady_clock::now() > deadline)
        {
            ADD_FAILURE() << "velunor-render still runs after " << timeout.count() << " ms";
            kill (pid, SIGKILL);
            wait4 (pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    pid = -1;
    // Picks up what the child wrote between the last poll and its end.
    readOutput();

    ToolRun run;
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    run.output = output;
    const auto seconds = [] (const timeval& time) { return static_cast<double> (time.tv_sec) + static_cast<double> (time.tv_usec) / 1.0e6; };
    run.cpuSeconds = seconds (usage.ru_utime) + seconds (usage.ru_stime);
    // Linux gives ru_maxrss in kilobytes.
    run.peakMegabytes = static_cast<double> (usage.ru_maxrss) / 1024.0;
    return run;
}

ToolRun runRenderWithin (const RenderProcess::Conditions& conditions, const juce::StringArray& arguments)
{
    return RenderProcess (arguments, conditions).finish (std::chrono::minutes (2));
}
