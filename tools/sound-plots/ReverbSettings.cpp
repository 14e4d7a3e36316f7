/*
 * Puts the hosted module into a known state and plays signals through it. Text values go through
 * set, which turns a refusal into an exception, so a measurement cannot run on with a wrong
 * setting. Call startWith before renderWithTail, which takes its rate from the module and relies
 * on the state left by each play call.
 */
#include "ReverbSettings.h"

#include "ParameterTable.h"
#include "TestSignals.h"

#include <algorithm>
#include <stdexcept>

namespace
{
// A parameter's default as a user would type it.
juce::String defaultText (const velunor::ParameterInfo& info)
{
    // A choice stores its default as an index, which has to become the name a user would pick.
    if (info.kind == velunor::ParameterKind::choice)
        return velunor::characterNames[static_cast<size_t> (info.defaultValue)];
    return juce::String (info.defaultValue);
}
} // namespace

void set (HostedPlugin& reverb, const char* identifier, const juce::String& value)
{
    if (! reverb.set (identifier, value.toStdString()))
        throw std::runtime_error ("the module cannot set " + std::string (identifier) + " to " + value.toStdString());
}

void play (HostedPlugin& reverb, Stereo& signal)
{
    // The shorter channel sets the length, so neither buffer is overrun.
    reverb.process (signal.left.data(), signal.right.data(), std::min (signal.left.size(), signal.right.size()));
}

void startWith (HostedPlugin& reverb, double sampleRate, const ReverbSettings& settings)
{
    // Defaults go first so that nothing carries over from an earlier measurement; the given
    // settings then override them.
    for (const auto& info : velunor::parameterTable)
        set (reverb, info.id, defaultText (info));
    for (const auto& [identifier, value] : settings)
        set (reverb, identifier, value);

    // The new values reach the module with the first block after the prepare.
    reverb.prepare (sampleRate);
}

Stereo renderWithTail (HostedPlugin& reverb, const Stereo& input, double longestTail)
{
    auto output = input;
    play (reverb, output);

    const auto rate = reverb.sampleRate();
    // Counts whole half-second chunks, so a longestTail of 1.2 can render 1.5 seconds of tail.
    for (double tail = 0.0; tail < longestTail; tail += 0.5)
    {
        auto chunk = silence (0.5, rate);
        play (reverb, chunk);
        const bool silent = std::all_of (chunk.left.begin(), chunk.left.end(), [] (float v) { return v == 0.0f; })
                            && std::all_of (chunk.right.begin(), chunk.right.end(), [] (float v) { return v == 0.0f; });
        // The silent chunk is appended too, before the loop stops.
        output = joined (std::move (output), chunk);
        if (silent)
            break;
    }
    return output;
}
