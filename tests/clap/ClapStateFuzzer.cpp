// Coverage-guided fuzzing of the saved state the way a CLAP host restores one: the
// bytes go to the CLAP module's clap_plugin_state.load, so that the wrapper's own
// reading of the stream is fuzzed with the processor's checks behind it. Each input
// is delivered at once, and again a few bytes per read. For every input:
//   - the call returns (libFuzzer's -timeout catches a hang) and nothing crashes
//     or leaks (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer);
//   - a refused state changes nothing: the state saved afterwards is the one
//     saved before;
//   - an accepted state round-trips: the state saved afterwards is restored again
//     and saves to the very same bytes;
//   - how the stream delivers the bytes makes no difference.
//
// Built only in a fuzzing build tree (README, "Fuzzing the saved state").

#include "ClapInstance.h"
#include "ClapModule.h"
#include "ClapParameterValues.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
struct Fixture
{
    ClapHost host;
    std::unique_ptr<ClapModule> module;
    std::unique_ptr<ClapInstance> instance;
    // A state with every parameter away from its default, restored before each input.
    std::vector<char> baseline;
};

Fixture* fixture = nullptr;

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "CLAP state fuzzer: %s\n", what);
    std::abort();
}

std::vector<char> saved (const ClapInstance& instance)
{
    const auto state = instance.saveState();
    if (! state)
        fail ("the instance does not save its state");
    return *state;
}

// The state after restoring `input` (delivered maxBytesPerRead at a time) over the
// baseline, and whether the restore was accepted.
std::pair<bool, std::vector<char>> restoreOverBaseline (const std::vector<char>& input, std::size_t maxBytesPerRead)
{
    auto& instance = *fixture->instance;
    if (! instance.loadState (fixture->baseline) || saved (instance) != fixture->baseline)
        fail ("the baseline state does not restore");

    const auto accepted = instance.loadState (InputStream::of (input, maxBytesPerRead));
    return { accepted, saved (instance) };
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    const char* path = std::getenv ("VELUNOR_FUZZ_CLAP_MODULE");
    fixture = new Fixture;
    fixture->module = std::make_unique<ClapModule> (path != nullptr ? path : VELUNOR_FUZZ_CLAP_MODULE);
    if (! fixture->module->isLoaded())
        fail (("the module did not load: " + fixture->module->error()).c_str());

    fixture->instance = std::make_unique<ClapInstance> (*fixture->module, fixture->host, "com.ostrelle.velunor");
    if (! fixture->instance->isValid())
        fail ("no instance");

    InputEvents events;
    const auto infos = fixture->instance->parameterInfos();
    for (std::size_t i = 0; i < infos.size(); ++i)
        events.setParameter (infos[i].id, clapValueAt (infos[i], 0.9 - 0.07 * static_cast<double> (i)));
    fixture->instance->flush (events);
    fixture->baseline = saved (*fixture->instance);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::vector<char> input (reinterpret_cast<const char*> (data), reinterpret_cast<const char*> (data) + size);
    const auto [accepted, after] = restoreOverBaseline (input, SIZE_MAX);

    if (restoreOverBaseline (input, 3) != std::make_pair (accepted, after))
        fail ("a state delivered a few bytes per read restores otherwise than one delivered at once");

    if (! accepted)
    {
        if (after != fixture->baseline)
            fail ("a refused state changed the instance");
        return 0;
    }

    auto& instance = *fixture->instance;
    if (! instance.loadState (after))
        fail ("an accepted state saved a state that is refused");
    if (saved (instance) != after)
        fail ("an accepted state does not round-trip to the same bytes");
    return 0;
}
