// Coverage-guided fuzzing of the readers of the records the framework's hosts keep
// (hosting/records), which velunor-render reads state files with: the VST3 host's
// XML record (first byte even) and the LV2 host's Turtle record (first byte odd).
// For every input the reader returns within 100 ms of CPU time without crashing,
// and a record it reads, written again, reads back the same.

#include "FuzzSupport.h"
#include "Lv2HostRecord.h"
#include "Vst3HostRecord.h"

#include <cstdint>

using velunor::fuzz::fail;
using namespace velunor::records;

namespace
{
constexpr const char* name = "host record fuzzer";

bool same (const Lv2HostRecord& a, const Lv2HostRecord& b)
{
    if (a.subject != b.subject || a.pluginUri != b.pluginUri || a.ports.size() != b.ports.size() || a.state.size() != b.state.size())
        return false;
    for (std::size_t i = 0; i < a.ports.size(); ++i)
        if (a.ports[i].symbol != b.ports[i].symbol || a.ports[i].value != b.ports[i].value)
            return false;
    for (std::size_t i = 0; i < a.state.size(); ++i)
        if (a.state[i].key != b.state[i].key || a.state[i].value != b.state[i].value)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto* bytes = reinterpret_cast<const char*> (data) + 1;

    if (data[0] % 2 == 0)
    {
        std::optional<Vst3HostRecord> record;
        velunor::fuzz::runPromptly (name, [&] { record = readVst3HostRecord (bytes, size - 1); });
        if (! record)
            return 0;
        const auto written = writeVst3HostRecord (*record);
        const auto again = readVst3HostRecord (written.data(), written.size());
        if (! again || again->componentState != record->componentState || again->controllerState != record->controllerState)
            fail (name, "a VST3 record written again reads back differently");
    }
    else
    {
        std::optional<Lv2HostRecord> record;
        velunor::fuzz::runPromptly (name, [&] { record = readLv2HostRecord ({ bytes, size - 1 }); });
        if (! record)
            return 0;
        const auto again = readLv2HostRecord (writeLv2HostRecord (*record));
        if (! again || ! same (*again, *record))
            fail (name, "an LV2 record written again reads back differently");
    }
    return 0;
}
