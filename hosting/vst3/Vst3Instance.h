#pragma once

// One plug-in instance as a host builds it: the audio component and its edit
// controller, created from a factory, initialised and connected to each other.

#include "HostObjects.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <string>
#include <vector>

class Vst3Instance
{
public:
    Vst3Instance (Steinberg::IPluginFactory& factory, const Steinberg::TUID componentClassId);
    // An instance of the factory's audio module class (invalid when it has none).
    explicit Vst3Instance (Steinberg::IPluginFactory& factory);
    ~Vst3Instance();

    Vst3Instance (const Vst3Instance&) = delete;
    Vst3Instance& operator= (const Vst3Instance&) = delete;

    bool isValid() const { return component != nullptr && controller != nullptr && processor != nullptr; }

    // Stereo in and out, buses activated, processing on; returns false when refused.
    bool startProcessing (double sampleRate, int maxBlockSize);
    void stopProcessing();

    // Processes one stereo block in place, applying the given changes at its first sample.
    bool process (std::vector<float>& left, std::vector<float>& right, ParameterChanges* changes = nullptr);

    std::vector<char> saveState();
    bool restoreState (const std::vector<char>& state);

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;

private:
    HostApplication hostApplication;
    bool processing = false;
};

// Text of a 16-bit VST3 string, for comparisons.
std::string toAscii (const Steinberg::Vst::TChar* text);
