// Coverage-guided fuzzing of the LV2 module where a host's bytes reach it: the state
// string its state interface restores, and the values of patch:Set messages on its
// control port. The first byte of an input chooses which:
//   even: the rest is the state string (an atom:String of exactly those bytes);
//   odd:  the next byte picks the parameter, the one after the atom type (Float,
//         Double, Int, Long, Bool, String), and the rest is the value's body.
// For every input the module returns within 100 ms of CPU time and nothing crashes
// or leaks; its output stays finite; a state string it refuses changes nothing;
// and whatever it then saves restores and saves again to the very same state (a
// value that is no number, stored, would not).

#include "FuzzSupport.h"
#include "Lv2Instance.h"
#include "ParameterTable.h"

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

using velunor::fuzz::fail;

namespace
{
constexpr const char* name = "LV2 fuzzer";
const std::string pluginUri = VELUNOR_LV2_URI;
const std::string stateKey = pluginUri + ":StateString";

// Never freed: the module's own statics are gone by the time this file's would be
// destroyed at exit, and a host frees its plug-ins before it exits.
Lv2Instance* instance = nullptr;
std::unordered_map<LV2_URID, Lv2StateValue> baseline;

std::vector<char> savedString()
{
    const auto saved = instance->saveState();
    const auto found = saved.find (instance->urid (stateKey.c_str()));
    return found == saved.end() ? std::vector<char>() : found->second.bytes;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    const char* bundle = std::getenv ("VELUNOR_FUZZ_LV2_MODULE");
    instance = new Lv2Instance (bundle != nullptr ? bundle : VELUNOR_FUZZ_LV2_MODULE, pluginUri, 48000.0, 64);

    // Every parameter away from its default.
    for (std::size_t i = 0; i < velunor::parameterTable.size(); ++i)
    {
        const auto& info = velunor::parameterTable[i];
        const auto value = info.minimum + (info.maximum - info.minimum) * (0.9f - 0.07f * static_cast<float> (i));
        instance->queuePatchSet (pluginUri + ":" + info.id, instance->urid (LV2_ATOM__Float), &value, sizeof (value));
    }
    instance->run (64);
    baseline = instance->saveState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    if (instance->restoreState (baseline) != LV2_STATE_SUCCESS)
        fail (name, "the baseline state does not restore");
    const auto before = savedString();

    if (data[0] % 2 == 0)
    {
        const std::vector<char> text (reinterpret_cast<const char*> (data) + 1, reinterpret_cast<const char*> (data) + size);
        LV2_State_Status status = LV2_STATE_ERR_UNKNOWN;
        velunor::fuzz::runPromptly (name, [&] {
            instance->restoreState (baseline);
            status = instance->restoreState ({ { instance->urid (stateKey.c_str()), { text, instance->urid (LV2_ATOM__String) } } });
        });
        if (status != LV2_STATE_SUCCESS && savedString() != before)
            fail (name, "a refused state string changed the module");
    }
    else
    {
        if (size < 3)
            return 0;
        const char* const types[] = { LV2_ATOM__Float, LV2_ATOM__Double, LV2_ATOM__Int, LV2_ATOM__Long, LV2_ATOM__Bool, LV2_ATOM__String };
        const auto& parameter = velunor::parameterTable[data[1] % velunor::parameterTable.size()];
        const auto* type = types[data[2] % std::size (types)];
        velunor::fuzz::runPromptly (name, [&] {
            instance->queuePatchSet (pluginUri + ":" + parameter.id, instance->urid (type), data + 3,
                                     static_cast<std::uint32_t> (std::min<std::size_t> (size - 3, 1024)));
            instance->run (64);
        });
        for (const auto channel : { 0, 1 })
        {
            const auto& out = instance->output (channel);
            if (! std::all_of (out.begin(), out.begin() + 64, [] (float x) { return std::isfinite (x); }))
                fail (name, "a patch:Set made the output not finite");
        }
    }

    // Whatever the module holds now, it saves a state that restores to itself.
    const auto saved = instance->saveState();
    const auto savedText = savedString();
    if (instance->restoreState (saved) != LV2_STATE_SUCCESS || savedString() != savedText)
        fail (name, "the module saved a state it does not restore as it was");
    return 0;
}
