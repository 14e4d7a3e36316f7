// Coverage-guided fuzzing of the .vstpreset reader that velunor-render and the tests
// read preset files with (presets/Vst3PresetFormat): for every input it returns
// within 100 ms of CPU time without crashing, and a preset it reads writes to a file
// that reads back to the same class and state.

#include "FuzzSupport.h"
#include "Vst3PresetFormat.h"

#include <cstdint>

using velunor::fuzz::fail;

namespace
{
constexpr const char* name = "preset fuzzer";
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const Vst3PresetFormat::Bytes file (data, data + size);
    std::optional<Vst3PresetFormat::Contents> contents;
    velunor::fuzz::runPromptly (name, [&] { contents = Vst3PresetFormat::read (file); });
    if (! contents)
        return 0;

    if (contents->componentState.size() > size)
        fail (name, "a state larger than the file");
    const auto again = Vst3PresetFormat::read (Vst3PresetFormat::write (*contents));
    if (! again || again->classId != contents->classId || again->componentState != contents->componentState)
        fail (name, "a preset read and written does not read back the same");
    return 0;
}
