/*
 * Averages the power of overlapping windowed frames and scales it so that a full-scale sine
 * centred on a band reads about 0 dB. Powers are summed before the logarithm is taken, since
 * averaging decibels would give a different result.
 */
#include "Spectrum.h"

#include "SignalMeasures.h"

#include <juce_dsp/juce_dsp.h>

#include <limits>

std::vector<double> averagedSpectrum (const std::vector<float>& signal, int order)
{
    const auto size = static_cast<size_t> (1) << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window (size, juce::dsp::WindowingFunction<float>::hann, false);

    // A full-scale sine through the window peaks at (sum of the window / 2)^2.
    std::vector<float> ones (size, 1.0f);
    window.multiplyWithWindowingTable (ones.data(), size);
    double windowSum = 0.0;
    for (const auto w : ones)
        windowSum += w;
    const auto fullScale = (windowSum / 2.0) * (windowSum / 2.0);

    std::vector<double> power (size / 2 + 1, 0.0);
    std::vector<float> frame (2 * size);
    int frames = 0;
    // Steps by half a frame and drops an incomplete last one: a signal of 2 * size samples gives
    // three frames.
    for (size_t start = 0; start + size <= signal.size(); start += size / 2, ++frames)
    {
        // The transform works in place and needs twice the frame size, so the previous magnitudes
        // are cleared first.
        std::fill (frame.begin(), frame.end(), 0.0f);
        std::copy_n (signal.begin() + static_cast<std::ptrdiff_t> (start), size, frame.begin());
        window.multiplyWithWindowingTable (frame.data(), size);
        fft.performFrequencyOnlyForwardTransform (frame.data(), true);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += static_cast<double> (frame[k]) * frame[k];
    }

    std::vector<double> decibels;
    // A signal shorter than one frame leaves the count at zero, and every band then reads minus
    // infinity.
    for (const auto p : power)
        decibels.push_back (powerDecibels (frames > 0 ? p / frames / fullScale : 0.0, -std::numeric_limits<double>::infinity()));
    return decibels;
}
