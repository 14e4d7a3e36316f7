// Coverage-guided fuzzing of the edit controller's state calls, as a host hands them
// a project's bytes: IEditController::setComponentState and setState. For every
// input the calls return within 100 ms of CPU time, nothing crashes or leaks, and
// nothing changes: the component saves the state it saved before, and every
// parameter shows the value it showed.

#include "ModuleUnderFuzz.h"

#include <cstdint>

using namespace Steinberg;
using velunor::fuzz::fail;

namespace
{
constexpr const char* name = "controller fuzzer";
velunor::fuzz::ModuleUnderFuzz* fixture = nullptr;
std::vector<Vst::ParamValue> shownBefore;

std::vector<Vst::ParamValue> shownValues()
{
    auto& controller = *fixture->instance->controller;
    std::vector<Vst::ParamValue> values;
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        controller.getParameterInfo (i, info);
        values.push_back (controller.getParamNormalized (info.id));
    }
    return values;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fixture = new velunor::fuzz::ModuleUnderFuzz (name);
    // The controller learns the component's values from its state, as a host hands it over.
    MemoryStream current (fixture->baseline);
    fixture->instance->controller->setComponentState (&current);
    shownBefore = shownValues();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& instance = *fixture->instance;
    const std::vector<char> input (reinterpret_cast<const char*> (data), reinterpret_cast<const char*> (data) + size);

    velunor::fuzz::runPromptly (name, [&] {
        ChunkedStream forComponentState (input, input.size() + 1, static_cast<int64> (input.size()));
        instance.controller->setComponentState (&forComponentState);
        ChunkedStream forState (input, 7, std::nullopt);
        instance.controller->setState (&forState);
    });

    if (instance.saveState() != fixture->baseline)
        fail (name, "the controller's state calls changed the component");
    if (shownValues() != shownBefore)
        fail (name, "the controller's state calls changed what the controller shows");
    return 0;
}
