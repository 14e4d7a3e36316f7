#include "ReverbSettings.h"

#include "TestSignals.h"

#include <algorithm>

void startWith (HostedReverb& reverb, double sampleRate, const ReverbSettings& settings)
{
    const ReverbSettings defaults { { "dry", "1" }, { "wet", "0.35" }, { "size", "0.75" }, { "time", "0.75" },
                                    { "predelay", "0" }, { "tone", "0.45" }, { "diffusion", "0.7" },
                                    { "lowcut", "80" }, { "pregain", "0.2" }, { "freeze", "Off" },
                                    { "mod", "0" }, { "quality", "Cold Digital" } };
    for (const auto& [identifier, value] : defaults)
        reverb.set (identifier, value);
    for (const auto& [identifier, value] : settings)
        reverb.set (identifier, value);

    // The new values reach the module with the first block after the prepare.
    reverb.prepare (sampleRate);
}

Stereo renderWithTail (HostedReverb& reverb, const Stereo& input, double longestTail)
{
    auto output = input;
    reverb.process (output.left, output.right);

    const auto rate = reverb.sampleRate();
    for (double tail = 0.0; tail < longestTail; tail += 0.5)
    {
        auto chunk = silence (0.5, rate);
        reverb.process (chunk.left, chunk.right);
        const bool silent = std::all_of (chunk.left.begin(), chunk.left.end(), [] (float v) { return v == 0.0f; })
                            && std::all_of (chunk.right.begin(), chunk.right.end(), [] (float v) { return v == 0.0f; });
        output = joined (std::move (output), chunk);
        if (silent)
            break;
    }
    return output;
}
