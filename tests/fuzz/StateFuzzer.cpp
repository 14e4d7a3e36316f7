// Coverage-guided fuzzing of the saved state, the way a host restores one: the
// bytes go to the module's IComponent::setState through the framework's VST3
// wrapper, so that the wrapper's own reading (stream, private-data trailer) is
// fuzzed with the processor's checks behind it. For every input:
//   - the call returns (libFuzzer's -timeout catches a hang) and nothing crashes
//     or leaks (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer);
//   - a refused state changes nothing: the state saved afterwards is the one
//     saved before, every parameter and the bypass included;
//   - an accepted state round-trips: the state saved afterwards is restored
//     again and saves to the very same bytes.
//
// Built only in a fuzzing build tree (README, "Fuzzing the saved state").

#include "ChunkedStream.h"
#include "HashedParameterId.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Steinberg;

namespace
{
struct Fixture
{
    std::unique_ptr<Vst3Module> module;
    IPluginFactory* factory = nullptr;
    std::unique_ptr<Vst3Instance> instance;
    // A state with every parameter away from its default, restored before each input.
    std::vector<char> baseline;
};

Fixture* fixture = nullptr;

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "state fuzzer: %s\n", what);
    std::abort();
}

tresult restore (Vst3Instance& instance, const std::vector<char>& bytes)
{
    // The stream a host usually hands over: sizeable, delivering everything at once.
    ChunkedStream stream (bytes, bytes.size() + 1, static_cast<int64> (bytes.size()));
    return instance.component->setState (&stream);
}

std::vector<char> makeBaseline (Vst3Instance& instance)
{
    const char* const ids[] = { "dry", "wet", "size", "time", "predelay", "tone",
                                "diffusion", "lowcut", "pregain", "freeze", "mod", "quality" };
    ParameterChanges changes;
    for (std::size_t i = 0; i < std::size (ids); ++i)
        changes.set (hashedParameterId (ids[i]), 0.9 - 0.07 * static_cast<double> (i));

    instance.startProcessing (48000.0, 32);
    std::vector<float> left (32), right (32);
    instance.process (left, right, &changes);
    instance.stopProcessing();
    return instance.saveState();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    const char* bundle = std::getenv ("VELUNOR_FUZZ_MODULE");
    fixture = new Fixture;
    fixture->module = std::make_unique<Vst3Module> (Vst3Module::libraryInBundle (bundle != nullptr ? bundle : VELUNOR_FUZZ_MODULE));
    fixture->factory = fixture->module->createFactory();
    if (fixture->factory == nullptr)
        fail (("the module did not load: " + fixture->module->error()).c_str());

    PClassInfo audioModule {};
    fixture->factory->getClassInfo (0, &audioModule);
    fixture->instance = std::make_unique<Vst3Instance> (*fixture->factory, audioModule.cid);
    if (! fixture->instance->isValid())
        fail ("no instance");

    fixture->baseline = makeBaseline (*fixture->instance);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& instance = *fixture->instance;

    if (restore (instance, fixture->baseline) != kResultOk || instance.saveState() != fixture->baseline)
        fail ("the baseline state does not restore");

    const std::vector<char> input (reinterpret_cast<const char*> (data), reinterpret_cast<const char*> (data) + size);
    const auto result = restore (instance, input);
    const auto after = instance.saveState();

    if (result != kResultOk)
    {
        if (after != fixture->baseline)
            fail ("a refused state changed the instance");
        return 0;
    }

    if (restore (instance, after) != kResultOk)
        fail ("an accepted state saved a state that is refused");
    if (instance.saveState() != after)
        fail ("an accepted state does not round-trip to the same bytes");

    return 0;
}
