// The CLAP module's audio path, the wrapper's part included, must neither allocate nor
// lock. This program links the allocation counter, which counts every allocation and
// mutex lock in the program (the modules it loads included) on the thread that opened
// a counting scope; only the plug-in's process call is counted.
//
// A host's parameter change reaches the processor through the framework's parameter
// notification, which takes two locks per change (the parameter's listener lock, and
// the parameter state's lock around its own listeners), in the VST3 module as well;
// the CLAP module may take no more than the VST3 module takes for the same changes.
//
//   velunor_clap_realtime_checks <Velunor.clap> <Velunor.vst3>

#include "AllocationCounter.h"
#include "CheckRunner.h"
#include "ClapInstance.h"
#include "ClapModule.h"
#include "ClapParameterValues.h"
#include "HashedParameterId.h"
#include "TestSignal.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <pthread.h>
#include <string>
#include <vector>

using velunor::testing::CountingScope;
using namespace Steinberg;

namespace
{
const char* const pluginId = "com.ostrelle.velunor";
const char* const parameterIds[] = { "dry", "wet", "size", "time", "predelay", "tone",
                                     "diffusion", "lowcut", "pregain", "freeze", "mod", "quality" };
constexpr std::size_t blockSize = 512;

struct Counts
{
    long allocations = 0, locks = 0;
};

template <typename Call>
Counts counted (Call&& call)
{
    const CountingScope counting;
    call();
    return { counting.allocations(), counting.locks() };
}

// Two settings far apart, for every parameter, as positions 0..1.
double positionFor (std::size_t parameter, std::size_t round)
{
    const auto base = round % 2 == 0 ? 0.2 : 0.8;
    return parameter == 9 ? double (round % 2) : (parameter == 11 ? double (round % 4) / 3.0 : base);
}

void fill (ClapBlock& block, const StereoSignal& input, std::size_t round, std::size_t frames)
{
    const auto from = long ((round * frames) % (input.left.size() - frames));
    std::copy_n (input.left.begin() + from, frames, block.inLeft.begin());
    std::copy_n (input.right.begin() + from, frames, block.inRight.begin());
}

// Processes one block straight from the given channel buffers, as RenderMain's host does,
// with nothing allocated around the call.
struct Vst3Block
{
    explicit Vst3Block (std::size_t frames) : left (frames), right (frames)
    {
        channels[0] = left.data();
        channels[1] = right.data();
        inputBus.numChannels = outputBus.numChannels = 2;
        inputBus.channelBuffers32 = outputBus.channelBuffers32 = channels;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = static_cast<int32> (frames);
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
    }

    tresult run (Vst3Instance& instance, ParameterChanges* changes)
    {
        data.inputParameterChanges = changes;
        return instance.processor->process (data);
    }

    std::vector<float> left, right;
    float* channels[2] {};
    Vst::AudioBusBuffers inputBus, outputBus;
    Vst::ProcessData data;
};

void checkCounter (CheckRunner& checks)
{
    // Guards the instrument itself: a counter that saw nothing would pass vacuously.
    const auto seen = counted ([]
    {
        auto block = std::make_unique<std::vector<float>> (1000);
        pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
        pthread_mutex_lock (&mutex);
        pthread_mutex_unlock (&mutex);
    });
    checks.check (seen.allocations >= 2 && seen.locks == 1, "the counter sees allocations and locks");
}

void checkBlocksWithoutChanges (CheckRunner& checks, ClapInstance& instance, const StereoSignal& input)
{
    ClapBlock block (4096);
    const InputEvents none;
    OutputEvents out;

    // Twice: the first blocks after each activation count as much as any other.
    for (int activation = 0; activation < 2; ++activation)
    {
        instance.startProcessing (48000.0, blockSize);
        for (std::size_t round = 0; round < 32; ++round)
        {
            fill (block, input, round, blockSize);
            const auto counts = counted ([&] { block.run (*instance.plugin, blockSize, none, out); });
            const auto where = "block " + std::to_string (round) + " after activation " + std::to_string (activation + 1);
            checks.equal (counts.allocations, 0L, where + ": no allocation");
            checks.equal (counts.locks, 0L, where + ": no lock");
        }
        instance.stopProcessing();
    }

    // A host that sends a longer block than it announced, and one that sends MIDI to
    // an effect: still nothing.
    instance.startProcessing (48000.0, 256);
    InputEvents midi;
    for (std::uint32_t i = 0; i < 2000; ++i)
        midi.midi (0x90, std::uint8_t (i % 128), 100, i * 4096 / 2000);
    fill (block, input, 0, 4096);
    const auto longer = counted ([&] { block.run (*instance.plugin, 4096, none, out); });
    checks.check (longer.allocations == 0 && longer.locks == 0, "a block 16 times longer than announced: no allocation or lock");
    const auto withMidi = counted ([&] { block.run (*instance.plugin, 4096, midi, out); });
    checks.check (withMidi.allocations == 0 && withMidi.locks == 0, "a block with 2000 MIDI notes: no allocation or lock");
    instance.stopProcessing();
}

void checkBlocksWithChanges (CheckRunner& checks, ClapInstance& clap, Vst3Instance& vst3, const StereoSignal& input)
{
    const auto infos = clap.parameterInfos();
    ClapBlock block (blockSize);
    Vst3Block vst3Block (blockSize);
    OutputEvents out;
    clap.startProcessing (48000.0, blockSize);
    vst3.startProcessing (48000.0, static_cast<int> (blockSize));

    for (std::size_t round = 0; round < 16; ++round)
    {
        // Every parameter moves in every block.
        InputEvents events;
        ParameterChanges changes;
        for (std::size_t i = 0; i < infos.size(); ++i)
        {
            events.setParameter (infos[i].id, clapValueAt (infos[i], positionFor (i, round)), 0, infos[i].cookie);
            changes.set (hashedParameterId (parameterIds[i]), positionFor (i, round));
        }
        fill (block, input, round, blockSize);
        const auto viaClap = counted ([&] { block.run (*clap.plugin, blockSize, events, out); });
        const auto viaVst3 = counted ([&] { vst3Block.run (vst3, &changes); });

        const auto where = "block " + std::to_string (round) + " with " + std::to_string (events.size()) + " changes";
        checks.equal (viaClap.allocations, 0L, where + ": no allocation");
        checks.check (viaClap.locks <= 2 * long (events.size()), where + ": at most the framework's two locks per change ("
                                                                    + std::to_string (viaClap.locks) + ")");
        checks.check (viaClap.locks <= viaVst3.locks, where + ": no lock beyond the VST3 module's for the same changes ("
                                                          + std::to_string (viaClap.locks) + " against "
                                                          + std::to_string (viaVst3.locks) + ")");
    }
    clap.stopProcessing();
    vst3.stopProcessing();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::printf ("usage: %s <Velunor.clap> <Velunor.vst3>\n", argv[0]);
        return 2;
    }
    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    CheckRunner checks;
    checkCounter (checks);

    ClapHost host;
    const ClapModule module (argv[1]);
    checks.check (module.isLoaded(), "the CLAP module loads: " + module.error());
    const Vst3Module vst3Module (Vst3Module::libraryInBundle (argv[2]));
    checks.check (vst3Module.isLoaded(), "the VST3 module loads: " + vst3Module.error());
    auto* factory = vst3Module.isLoaded() ? vst3Module.createFactory() : nullptr;
    if (! module.isLoaded() || factory == nullptr)
        return checks.finish();

    const auto input = makeTestSignal (48000, 1500);
    {
        ClapInstance clap (module, host, pluginId);
        Vst3Instance vst3 (*factory);
        checks.check (clap.isValid() && vst3.isValid(), "an instance of each module");
        checkBlocksWithoutChanges (checks, clap, input);
        checkBlocksWithChanges (checks, clap, vst3, input);
    }
    factory->release();
    return checks.finish();
}
