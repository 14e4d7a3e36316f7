#include "StereoProcessData.h"

using namespace Steinberg;

StereoProcessData::StereoProcessData()
{
    inputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputs;
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = outputs;

    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
}

Vst::ProcessData& StereoProcessData::forBlock (float* inputLeft, float* inputRight, float* outputLeft,
                                               float* outputRight, int32 numSamples, Vst::IParameterChanges* changes)
{
    inputs[0] = inputLeft;
    inputs[1] = inputRight;
    outputs[0] = outputLeft;
    outputs[1] = outputRight;
    data.numSamples = numSamples;
    data.inputParameterChanges = changes;
    return data;
}
