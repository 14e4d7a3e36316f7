#pragma once

// A stereo input for renders that must match between platforms. It is built from
// integer arithmetic and IEEE basic operations only, never from the maths library,
// whose last bits differ between C runtimes: every platform feeds the module the
// very same samples.

#include <cstddef>
#include <vector>

struct StereoSignal
{
    std::vector<float> left, right;
};

// Bursts of a tone mixed with noise, one every burstPeriod frames, each followed by
// silence in which the reverb's tail rings on its own.
StereoSignal makeTestSignal (std::size_t numFrames, std::size_t burstPeriod);
