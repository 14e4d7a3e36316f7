// velunor-render: plays an audio file through a plug-in module, as a host would,
// and writes what comes out.

#include "Interruption.h"
#include "RenderCommand.h"
#include "RenderFailure.h"
#include "RenderOptions.h"
#include "TemporaryFolder.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <new>

namespace
{
int failWith (int code, const char* message)
{
    std::cerr << "velunor-render: " << message << std::endl;
    return code;
}

int failWith (ExitCode code, const char* message) { return failWith (static_cast<int> (code), message); }
} // namespace

int main (int argc, char* argv[])
{
    catchInterruptions();

    // Every way out has an exit code that --help and the README list.
    try
    {
        const auto options = parseRenderArguments ({ argv + 1, argv + argc });

        if (options.mode == RenderOptions::Mode::help)
        {
            std::cout << renderUsage();
            return static_cast<int> (ExitCode::done);
        }
        if (options.mode == RenderOptions::Mode::makeDemoInput)
        {
            writeDemoInput (options);
            return static_cast<int> (ExitCode::done);
        }

        const TemporaryFolder temporaryFolder;
        // Hosting needs the framework's message thread; this one becomes it.
        const juce::ScopedJuceInitialiser_GUI framework;
        return runRenderCommand (options);
    }
    catch (const CommandLineError& error)
    {
        return failWith (ExitCode::commandLine, error.what());
    }
    catch (const RenderFailure& error)
    {
        return failWith (error.code, error.what());
    }
    catch (const RenderInterrupted& stop)
    {
        return failWith (exitCodeForSignal (stop.signalNumber), "interrupted; nothing was written");
    }
    catch (const std::bad_alloc&)
    {
        return failWith (ExitCode::unexpected, "out of memory");
    }
    catch (const std::exception& error)
    {
        return failWith (ExitCode::unexpected, error.what());
    }
    catch (...)
    {
        return failWith (ExitCode::unexpected, "an unexpected failure");
    }
}
