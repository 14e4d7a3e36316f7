#include "TestSignal.h"

#include <cstdint>

namespace
{
// A sine oscillator by rotation. The step's cosine and sine are the rational point
// ((1 - t²) / (1 + t²), 2t / (1 + t²)) of the unit circle, so no library call is needed.
class RotatingPhasor
{
public:
    explicit RotatingPhasor (double t) : stepCos ((1.0 - t * t) / (1.0 + t * t)), stepSin (2.0 * t / (1.0 + t * t)) {}

    double next()
    {
        const auto x = cosine * stepCos - sine * stepSin;
        sine = cosine * stepSin + sine * stepCos;
        cosine = x;
        return sine;
    }

private:
    double stepCos, stepSin;
    double cosine = 1.0, sine = 0.0;
};

// Uniform noise in [-1, 1) from a linear congruential generator; 24-bit values convert
// to float exactly.
class NoiseSource
{
public:
    explicit NoiseSource (std::uint32_t seed) : state (seed) {}

    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double> (static_cast<std::int32_t> (state >> 8) - (1 << 23)) / double (1 << 23);
    }

private:
    std::uint32_t state;
};

// Rises over the first quarter of a burst, holds, and falls over the last quarter.
double burstEnvelope (std::size_t position, std::size_t burstLength)
{
    if (position >= burstLength)
        return 0.0;

    const auto ramp = burstLength / 4;
    if (position < ramp)
        return static_cast<double> (position) / static_cast<double> (ramp);
    if (position >= burstLength - ramp)
        return static_cast<double> (burstLength - position) / static_cast<double> (ramp);
    return 1.0;
}
} // namespace

StereoSignal makeTestSignal (std::size_t numFrames, std::size_t burstPeriod)
{
    StereoSignal signal { std::vector<float> (numFrames), std::vector<float> (numFrames) };

    RotatingPhasor leftTone (0.031), rightTone (0.047);
    NoiseSource leftNoise (0x5eed1234u), rightNoise (0x0badf00du);
    const auto burstLength = burstPeriod / 3;

    for (std::size_t i = 0; i < numFrames; ++i)
    {
        const auto envelope = burstEnvelope (i % burstPeriod, burstLength);
        signal.left[i] = static_cast<float> (envelope * (0.4 * leftTone.next() + 0.15 * leftNoise.next()));
        signal.right[i] = static_cast<float> (envelope * (0.4 * rightTone.next() + 0.15 * rightNoise.next()));
    }

    return signal;
}
