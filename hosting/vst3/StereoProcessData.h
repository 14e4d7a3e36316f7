#pragma once

// What a host hands IAudioProcessor::process for one stereo input bus and one stereo
// output bus of 32-bit samples, processed in real time: set up once, then pointed at
// each block's channels.

#include "pluginterfaces/vst/ivstaudioprocessor.h"

class StereoProcessData
{
public:
    StereoProcessData();

    StereoProcessData (const StereoProcessData&) = delete;
    StereoProcessData& operator= (const StereoProcessData&) = delete;

    // The data for one block of numSamples read from the input channels and written to
    // the output channels (the same ones when processing in place), with the given
    // parameter changes (none when null).
    Steinberg::Vst::ProcessData& forBlock (float* inputLeft, float* inputRight, float* outputLeft, float* outputRight,
                                           Steinberg::int32 numSamples,
                                           Steinberg::Vst::IParameterChanges* changes = nullptr);

private:
    float* inputs[2] {};
    float* outputs[2] {};
    Steinberg::Vst::AudioBusBuffers inputBus;
    Steinberg::Vst::AudioBusBuffers outputBus;
    Steinberg::Vst::ProcessData data;
};
