#include "BlockSettings.h"

#include "CharacterShaping.h"

namespace velunor
{
    BlockSettings blockSettingsFor (const ReverbEngine& e) noexcept
    {
        BlockSettings b {};

        b.phaseIncrementA = static_cast<float> ((static_cast<double> (e.modAmount) * 0.85 + 0.15) / e.sampleRate);
        b.phaseIncrementB = static_cast<float> ((static_cast<double> (e.modAmount) * 0.45 + 0.09) / e.sampleRate);
        b.chorus = modulation::settingsFor (e.modAmount, e.sampleRate, static_cast<int32_t> (e.modulationLine.size()));
        b.preDelaySamples = e.preDelaySamples;
        b.preDelayLength = static_cast<int32_t> (e.preDelayLine.size());
        b.lowCutCoeff = e.lowCutCoeff;
        b.inputGain = e.inputGain;

        b.smearDepth = network::smearDepthPerAmount * e.modAmount;
        b.tankSweepDepth = network::tankSweepDepthPerAmount * e.modAmount;
        b.sweeping = b.smearDepth != 0.0f || b.tankSweepDepth != 0.0f;
        b.size = e.sizeScale;
        b.diffusion = e.diffusion;
        const float coefficient = 1.0f - e.damping * 0.92f;
        b.dampingCoefficient = coefficient > 1.0f ? 1.0f : (coefficient < 0.02f ? 0.02f : coefficient);
        b.effectiveDecay = e.freeze ? 0.999f : e.decay;
        b.taps = networkTapsFor (e.sizeScale);

        b.muLawNorm = character::muLawNormaliser();
        b.wetGain = e.wetGain;
        b.dryGain = e.dryGain;
        return b;
    }
}
