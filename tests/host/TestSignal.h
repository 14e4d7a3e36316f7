#pragma once

// A stereo input for renders that must match between platforms. It is built from
// integer arithmetic and IEEE basic operations only, never from the maths library,
// whose last bits differ between C runtimes: every platform feeds the module the
// very same samples.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

struct StereoSignal
{
    std::vector<float> left, right;
};

// Bursts of a tone mixed with noise, one every burstPeriod frames, each followed by
// silence in which the reverb's tail rings on its own.
StereoSignal makeTestSignal (std::size_t numFrames, std::size_t burstPeriod);

// Interleaved output of the input played through an instance in blocks of blockSize
// frames, with the host's events at the first block; nothing when a block is refused.
// For any instance whose process (left, right, events) processes one block in place.
template <typename Instance, typename Events = std::nullptr_t>
std::vector<float> renderInBlocks (Instance& instance, const StereoSignal& input, std::size_t blockSize,
                                   Events firstEvents = nullptr)
{
    std::vector<float> output;
    for (std::size_t start = 0; start < input.left.size(); start += blockSize)
    {
        const auto from = static_cast<std::ptrdiff_t> (start);
        const auto to = static_cast<std::ptrdiff_t> (std::min (start + blockSize, input.left.size()));
        std::vector<float> left (input.left.begin() + from, input.left.begin() + to);
        std::vector<float> right (input.right.begin() + from, input.right.begin() + to);
        if (! instance.process (left, right, start == 0 ? firstEvents : nullptr))
            return {};
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            output.push_back (left[i]);
            output.push_back (right[i]);
        }
    }
    return output;
}

// Whether every sample is a number and the whole is more than silence.
inline bool allFiniteAndAudible (const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (const auto sample : samples)
    {
        if (! std::isfinite (sample))
            return false;
        peak = std::max (peak, std::abs (sample));
    }
    return peak > 0.01f;
}
