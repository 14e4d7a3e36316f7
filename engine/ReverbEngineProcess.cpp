#include "BlockSettings.h"
#include "Character.h"
#include "FrontEndPass.h"
#include "NetworkPass.h"
#include "OutputPass.h"
#include "ReverbEngine.h"

// process() runs the block in chunks, each in three passes: the front end, the network and
// the output. A sample's stages keep their order and every operation its precision; only
// work that does not depend on the network (oscillators, chorus, shaping and soft clip) is
// moved out of its serial chain, so consecutive samples' maths calls can overlap, and the
// network runs its elements over several samples at a time (NetworkPass.h). The character
// and whether the oscillators sweep anything are template parameters, chosen once per block.

namespace
{
    using namespace velunor;

    template <Character C, bool Sweeping>
    void runBlock (ReverbEngine& e, StereoFrame* frames, int count, const BlockSettings& b)
    {
        FrontEndState frontEnd = loadFrontEnd (e, b);
        NetworkState network = loadNetwork (e);
        HoldState hold = loadHold (e);

        FrontEndScratch<chunkFrames> frontEndScratch;
        NetworkScratch<chunkFrames> networkScratch;
        float wetLeft[chunkFrames];
        float wetRight[chunkFrames];

        for (int start = 0; start < count; start += chunkFrames)
        {
            const int length = count - start < chunkFrames ? count - start : chunkFrames;
            StereoFrame* chunk = frames + start;

            runFrontEnd<Sweeping> (frontEnd, b, e.modulationLine.data(), e.preDelayLine.data(), chunk, length, frontEndScratch);
            runNetwork<Sweeping> (network, b, e.delayMemory.data(), frontEndScratch.cosA, frontEndScratch.cosB,
                                  frontEndScratch.networkInput, length, wetLeft, wetRight, networkScratch);
            runOutput<C> (hold, b, wetLeft, wetRight, chunk, length);
        }

        storeFrontEnd (e, frontEnd);
        storeNetwork (e, network);
        storeHold (e, hold);
    }

    using BlockRunner = void (*) (ReverbEngine&, StereoFrame*, int, const BlockSettings&);

    template <Character C>
    BlockRunner runnerFor (bool sweeping)
    {
        return sweeping ? &runBlock<C, true> : &runBlock<C, false>;
    }

    BlockRunner runnerFor (Character character, bool sweeping)
    {
        switch (character)
        {
            case Character::clean48k: return runnerFor<Character::clean48k> (sweeping);
            case Character::coldDigital: return runnerFor<Character::coldDigital> (sweeping);
            case Character::sunnyTape: return runnerFor<Character::sunnyTape> (sweeping);
            case Character::scorchedCassette: break;
        }
        return runnerFor<Character::scorchedCassette> (sweeping);
    }
}

void ReverbEngine::process (StereoFrame* frames, int count)
{
    if (frames == nullptr || count <= 0)
        return;

    const BlockSettings settings = blockSettingsFor (*this);
    runnerFor (settings.character, settings.sweeping) (*this, frames, count, settings);
}
