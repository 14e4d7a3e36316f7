// How long the built module takes to answer IComponent::setState for states a host
// may hand over: its own state, and private data and streams that crashed the host,
// took seconds or filled the memory before the wrapper read them as the shape it
// writes and no further than the largest state.

#include "BinaryValueTree.h"
#include "EndlessStream.h"
#include "StateLayout.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Steinberg;

const char* const caseNames[] = {
    "its own state",
    "private data nested 10,000 deep (took 1.6 s)",
    "private data nested 100,000 deep (crashed)",
    "private data of 150,000 properties (took 5.8 s)",
    "a stream that never ends (filled the memory)",
};

void restoreModuleState (benchmark::State& state)
{
    const Vst3Module module (Vst3Module::libraryInBundle (VELUNOR_VST3_BUNDLE_PATH));
    IPluginFactory* factory = module.createFactory();
    if (factory == nullptr)
    {
        state.SkipWithError (("the module did not load: " + module.error()).c_str());
        return;
    }

    {
        Vst3Instance instance (*factory);
        const auto own = instance.saveState();
        const auto processorBlock = std::vector<char> (
            own.begin(), own.begin() + static_cast<std::ptrdiff_t> (velunor::state::processorStateHeaderBytes + 1
                                                                      + velunor::state::readLittleEndian32 (
                                                                          reinterpret_cast<const unsigned char*> (own.data()) + 4)));

        std::vector<char> bytes;
        switch (state.range (0))
        {
            case 0: bytes = own; break;
            case 1: bytes = velunor::state::componentStateAround (processorBlock, velunor::hostile::nestedValueTrees (10000)); break;
            case 2: bytes = velunor::state::componentStateAround (processorBlock, velunor::hostile::nestedValueTrees (100000)); break;
            default:
                bytes = velunor::state::componentStateAround (
                    processorBlock, velunor::hostile::valueTreeWithProperties (std::string (velunor::state::privateDataTag), 150000));
                break;
        }
        state.SetLabel (caseNames[state.range (0)]);

        for (auto _ : state)
        {
            if (state.range (0) == 4)
            {
                EndlessStream stream (own, std::nullopt);
                benchmark::DoNotOptimize (instance.component->setState (&stream));
            }
            else
            {
                MemoryStream stream (bytes);
                benchmark::DoNotOptimize (instance.component->setState (&stream));
            }
        }
    }
    factory->release();
}
} // namespace

BENCHMARK (restoreModuleState)->DenseRange (0, 4)->Unit (benchmark::kMicrosecond);
