// Coverage-guided fuzzing of the saved state, the way a host restores one: the
// bytes go to the module's IComponent::setState through the framework's VST3
// wrapper, so that the wrapper's own reading (stream, private-data trailer) is
// fuzzed with the module's strict reader behind it. For every input:
//   - the call returns within 100 ms of CPU time and nothing crashes or leaks
//     (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer);
//   - a refused state changes nothing: the state saved afterwards is the one
//     saved before, every parameter and the bypass included;
//   - an accepted state round-trips: the state saved afterwards is restored
//     again and saves to the very same bytes.
//
// Built only in a fuzzing build tree (README, "Fuzzing").

#include "ModuleUnderFuzz.h"

#include <cstdint>

using namespace Steinberg;
using velunor::fuzz::fail;

namespace
{
constexpr const char* name = "state fuzzer";
velunor::fuzz::ModuleUnderFuzz* fixture = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fixture = new velunor::fuzz::ModuleUnderFuzz (name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& instance = *fixture->instance;

    if (fixture->restore (fixture->baseline) != kResultOk || instance.saveState() != fixture->baseline)
        fail (name, "the baseline state does not restore");

    const std::vector<char> input (reinterpret_cast<const char*> (data), reinterpret_cast<const char*> (data) + size);
    tresult result = kResultFalse;
    velunor::fuzz::runPromptly (name, [&] {
        if (fixture->restore (fixture->baseline) != kResultOk)
            fail (name, "the baseline state does not restore");
        result = fixture->restore (input);
    });
    const auto after = instance.saveState();

    if (result != kResultOk)
    {
        if (after != fixture->baseline)
            fail (name, "a refused state changed the instance");
        return 0;
    }

    if (fixture->restore (after) != kResultOk)
        fail (name, "an accepted state saved a state that is refused");
    if (instance.saveState() != after)
        fail (name, "an accepted state does not round-trip to the same bytes");

    return 0;
}
