#pragma once

// Runs the engine's passes one at a time on an engine's own state, exactly as process()
// does for a block: the same block settings, the same state loading and storing, and the
// same chunking. Tests use it to hold one pass at a time to the reference model's values.

#include "BlockSettings.h"
#include "FrontEndPass.h"
#include "ModulationStage.h"
#include "NetworkPass.h"
#include "OutputPass.h"
#include "ReverbEngine.h"

#include <algorithm>
#include <vector>

namespace enginetest
{
    // The chorus the front end runs, over dry frames in chunks, with the engine's chorus
    // state and ring; returns the chorus's output frames.
    inline std::vector<StereoFrame> runEngineChorus (ReverbEngine& engine, const std::vector<StereoFrame>& dry)
    {
        using namespace velunor;
        const BlockSettings settings = blockSettingsFor (engine);
        FrontEndState state = loadFrontEnd (engine, settings);
        modulation::ChorusScratch<chunkFrames> scratch;
        std::vector<StereoFrame> out (dry.size());
        for (std::size_t first = 0; first < dry.size(); first += chunkFrames)
        {
            const int length = static_cast<int> (std::min<std::size_t> (chunkFrames, dry.size() - first));
            const StereoFrame* result = modulation::runChorus (state.chorus, settings.chorus, engine.modulationLine.data(),
                                                               dry.data() + first, length, out.data() + first, scratch);
            std::copy (result, result + length, out.begin() + static_cast<std::ptrdiff_t> (first));
        }
        storeFrontEnd (engine, state);
        return out;
    }

    // What the front end hands the network for each sample.
    struct FrontEndOutput
    {
        std::vector<float> cosA;
        std::vector<float> cosB;
        std::vector<float> networkInput;
        bool sweeping = false; // cosA and cosB hold every sample's cosines only while sweeping
    };

    // The front-end pass alone over one block of dry frames.
    inline FrontEndOutput runEngineFrontEnd (ReverbEngine& engine, const std::vector<StereoFrame>& dry)
    {
        using namespace velunor;
        const BlockSettings settings = blockSettingsFor (engine);
        FrontEndState state = loadFrontEnd (engine, settings);
        FrontEndScratch<chunkFrames> scratch;
        FrontEndOutput out;
        out.sweeping = settings.sweeping;
        for (std::size_t first = 0; first < dry.size(); first += chunkFrames)
        {
            const int length = static_cast<int> (std::min<std::size_t> (chunkFrames, dry.size() - first));
            if (settings.sweeping)
                runFrontEnd<true> (state, settings, engine.modulationLine.data(), engine.preDelayLine.data(),
                                   dry.data() + first, length, scratch);
            else
                runFrontEnd<false> (state, settings, engine.modulationLine.data(), engine.preDelayLine.data(),
                                    dry.data() + first, length, scratch);
            out.cosA.insert (out.cosA.end(), scratch.cosA, scratch.cosA + length);
            out.cosB.insert (out.cosB.end(), scratch.cosB, scratch.cosB + length);
            out.networkInput.insert (out.networkInput.end(), scratch.networkInput, scratch.networkInput + length);
        }
        storeFrontEnd (engine, state);
        return out;
    }

    // The network pass alone over one block, fed what the front end would hand it.
    inline void runEngineNetwork (ReverbEngine& engine, const std::vector<float>& cosA, const std::vector<float>& cosB,
                                  const std::vector<float>& networkInput, std::vector<float>& wetLeft,
                                  std::vector<float>& wetRight)
    {
        using namespace velunor;
        const BlockSettings settings = blockSettingsFor (engine);
        NetworkState state = loadNetwork (engine);
        NetworkScratch<chunkFrames> scratch;
        wetLeft.resize (networkInput.size());
        wetRight.resize (networkInput.size());
        for (std::size_t first = 0; first < networkInput.size(); first += chunkFrames)
        {
            const int length = static_cast<int> (std::min<std::size_t> (chunkFrames, networkInput.size() - first));
            auto run = settings.sweeping ? &runNetwork<true, chunkFrames> : &runNetwork<false, chunkFrames>;
            run (state, settings, engine.delayMemory.data(), cosA.data() + first, cosB.data() + first,
                 networkInput.data() + first, length, wetLeft.data() + first, wetRight.data() + first, scratch);
        }
        storeNetwork (engine, state);
    }

    // The output pass alone over one block: frames hold the dry input on entry and the
    // output on return; the raw wet values are consumed.
    inline void runEngineOutput (ReverbEngine& engine, std::vector<float> wetLeft, std::vector<float> wetRight,
                                 std::vector<StereoFrame>& frames)
    {
        using namespace velunor;
        const BlockSettings settings = blockSettingsFor (engine);
        HoldState state = loadHold (engine);
        for (std::size_t first = 0; first < frames.size(); first += chunkFrames)
        {
            const int length = static_cast<int> (std::min<std::size_t> (chunkFrames, frames.size() - first));
            float* left = wetLeft.data() + first;
            float* right = wetRight.data() + first;
            StereoFrame* chunk = frames.data() + first;
            auto run = &runOutput<Character::scorchedCassette>;
            switch (settings.character)
            {
                case Character::clean48k: run = &runOutput<Character::clean48k>; break;
                case Character::coldDigital: run = &runOutput<Character::coldDigital>; break;
                case Character::sunnyTape: run = &runOutput<Character::sunnyTape>; break;
                case Character::scorchedCassette: break;
            }
            run (state, settings, left, right, chunk, length);
        }
        storeHold (engine, state);
    }
}
