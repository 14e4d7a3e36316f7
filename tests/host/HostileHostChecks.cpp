// Drives the built module as careless and hostile hosts do, through the VST3
// interface alone: state streams that deliver a few bytes at a time, report the
// wrong size or never end; damaged and hostile states and private-data trailers;
// the controller's state calls; non-finite parameter values; blocks longer than the
// host announced; counts, arrays, rates and block sizes no host should hand over.
// Each must be handled promptly, without corrupting or exhausting memory, and a
// refused state must change nothing and say so.
//
//   velunor_hostile_host_checks <Velunor.vst3>

#include "HostileChecks.h"
#include "HashedParameterId.h"
#include "Vst3Module.h"

#include <cstdio>
#include <cstring>

#if defined(_WIN32)
 #define PSAPI_VERSION 2
 #include <windows.h>
 #include <psapi.h>
#else
 #include <sys/resource.h>
#endif

using namespace Steinberg;

void moveParameters (Vst3Instance& instance, std::initializer_list<std::pair<const char*, double>> positions, bool bypass)
{
    instance.startProcessing (48000.0, 64);
    ParameterChanges changes;
    for (const auto& [id, position] : positions)
        changes.set (hashedParameterId (id), position);
    if (bypass)
        changes.set (bypassId, 1.0);
    std::vector<float> left (64), right (64);
    instance.process (left, right, &changes);
    instance.stopProcessing();
}

std::vector<char> restoreResultState (Vst3Instance& instance, std::vector<char> state, tresult& result)
{
    MemoryStream stream (std::move (state));
    result = instance.component->setState (&stream);
    return instance.saveState();
}

std::vector<char> bytesOf (const std::string& text) { return { text.begin(), text.end() }; }

std::size_t peakMemoryBytes()
{
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters {};
    GetProcessMemoryInfo (GetCurrentProcess(), &counters, sizeof (counters));
    return counters.PeakWorkingSetSize;
#else
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return static_cast<std::size_t> (usage.ru_maxrss) * 1024;
#endif
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::printf ("usage: %s <Velunor.vst3>\n", argv[0]);
        return 2;
    }

    // Line by line, so that what was found before a hang or a crash is not lost.
    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    CheckRunner checks;
    const Vst3Module module (Vst3Module::libraryInBundle (argv[1]));
    checks.check (module.isLoaded(), "module loads: " + module.error());
    auto* factory = module.isLoaded() ? module.createFactory() : nullptr;
    if (factory == nullptr)
        return checks.finish();

    Factory source { *factory, {} };
    Vst3Module::findAudioModuleClass (*factory, source.audioModule);

    checkStateStreams (checks, source);
    checkRefusedStates (checks, source);
    checkPrivateDataTrailers (checks, source);
    checkEndlessStreams (checks, source);
    checkControllerStateCalls (checks, source);
    checkNonFiniteParameterValues (checks, source);
    checkLongBlocks (checks, source);
    checkProcessArguments (checks, source);
    checkSetupLimits (checks, source);

    factory->release();
    return checks.finish();
}
