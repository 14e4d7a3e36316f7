#include "BlockSettings.h"
#include "FrontEndPass.h"
#include "NetworkPass.h"
#include "OutputPass.h"
#include "ReverbEngine.h"

#include <cstddef>

// process() runs the block in chunks, each in three passes: the front end, the network and
// the output. A sample's stages keep their order and every operation its precision; only
// work that does not depend on the network (oscillators, chorus, shaping and soft clip) is
// moved out of its serial chain, so consecutive samples' maths calls can overlap, and the
// network itself overlaps one sample's diffusers with the previous sample's tank. The
// character mode, the chorus bypass and whether the oscillators sweep anything are template
// parameters, chosen once per block.

namespace
{
    using namespace velunor;

    constexpr std::size_t chunkFrames = 128;
    constexpr int chunkLength = static_cast<int> (chunkFrames);

    template <int Mode, bool Chorus, bool Sweeping>
    void runBlock (ReverbEngine& e, StereoFrame* frames, int count, const BlockSettings& b)
    {
        FrontEndState frontEnd = loadFrontEnd (e, b);
        NetworkState network = loadNetwork (e);
        HoldState hold = loadHold (e);

        FrontEndScratch<chunkFrames> frontEndScratch;
        float wetLeft[chunkFrames];
        float wetRight[chunkFrames];

        for (int start = 0; start < count; start += chunkLength)
        {
            const int length = count - start < chunkLength ? count - start : chunkLength;
            StereoFrame* chunk = frames + start;

            runFrontEnd<Chorus, Sweeping> (frontEnd, b, e.modulationLine.data(), e.preDelayLine.data(), chunk, length,
                                           frontEndScratch);
            runNetwork<Sweeping> (network, b, e.delayMemory.data(), frontEndScratch.cosA, frontEndScratch.cosB,
                                  frontEndScratch.networkInput, length, wetLeft, wetRight);
            runOutput<Mode> (hold, b, wetLeft, wetRight, chunk, length);
        }

        storeFrontEnd (e, frontEnd);
        storeNetwork (e, network);
        storeHold (e, hold);
    }

    using BlockRunner = void (*) (ReverbEngine&, StereoFrame*, int, const BlockSettings&);

    // An active chorus implies a non-zero amount, hence sweeping oscillators.
    template <int Mode>
    BlockRunner runnerFor (bool chorus, bool sweeping)
    {
        if (chorus)
            return &runBlock<Mode, true, true>;
        return sweeping ? &runBlock<Mode, false, true> : &runBlock<Mode, false, false>;
    }

    BlockRunner runnerFor (int32_t quality, bool chorus, bool sweeping)
    {
        // Block processing clamps quality to 0..3; anything else acts as the nearest mode.
        if (quality <= 0)
            return runnerFor<0> (chorus, sweeping);
        if (quality == 1)
            return runnerFor<1> (chorus, sweeping);
        if (quality == 2)
            return runnerFor<2> (chorus, sweeping);
        return runnerFor<3> (chorus, sweeping);
    }
}

void ReverbEngine::process (StereoFrame* frames, int count)
{
    if (frames == nullptr || count <= 0)
        return;

    const BlockSettings settings = blockSettingsFor (*this);
    runnerFor (quality, settings.chorus.active, settings.sweeping) (*this, frames, count, settings);
}
