/*
 * Builds a plug-in's component and edit controller from a factory, links them, then drives audio
 * blocks and state through them. The constructor fills component, controller and processor as far
 * as the plug-in provides them, and startProcessing refuses unless all three are there. The
 * processing flag, set at the end of a successful start and cleared by stopProcessing, gates
 * process. The destructor stops processing before it gives up the references the constructor took.
 */
#include "Vst3Instance.h"

#include "StereoProcessData.h"
#include "Vst3Module.h"

#include "pluginterfaces/vst/ivstmessage.h"

using namespace Steinberg;

// Each 16-bit unit is cut down to a char, so only ASCII text survives intact: U+0141 comes out as
// 'A' (0x41). A null pointer gives an empty string.
std::string toAscii (const Vst::TChar* text)
{
    std::string result;
    for (; text != nullptr && *text != 0; ++text)
        result += static_cast<char> (*text);
    return result;
}

namespace
{
// A non-null result carries its own reference, which the caller must release.
template <typename Interface>
Interface* queryFrom (FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (result);
}

// Links one direction only, so the constructor calls it twice with the arguments swapped. Nothing
// is linked unless both objects offer a connection point, and the queried references are dropped
// again here.
void connect (FUnknown* from, FUnknown* to)
{
    auto* source = queryFrom<Vst::IConnectionPoint> (from);
    auto* target = queryFrom<Vst::IConnectionPoint> (to);
    if (source != nullptr && target != nullptr)
        source->connect (target);
    if (source != nullptr)
        source->release();
    if (target != nullptr)
        target->release();
}

// A class ID as a value, all zero (no class) when the factory has no audio module.
struct ClassId
{
    TUID data {};
};

ClassId audioModuleClassOf (IPluginFactory& factory)
{
    ClassId id;
    Vst3Module::findAudioModuleClass (factory, id.data);
    return id;
}
} // namespace

// The temporary ClassId lives until the delegated constructor returns, so the pointer to its bytes
// stays valid throughout.
Vst3Instance::Vst3Instance (IPluginFactory& factory) : Vst3Instance (factory, audioModuleClassOf (factory).data)
{
}

Vst3Instance::Vst3Instance (IPluginFactory& factory, const TUID componentClassId)
{
    void* object = nullptr;
    if (factory.createInstance (componentClassId, Vst::IComponent::iid, &object) != kResultOk || object == nullptr)
        return;

    component = static_cast<Vst::IComponent*> (object);
    component->initialize (&hostApplication);

    TUID controllerClassId {};
    // When the component names no controller class, controller stays null and isValid() is false.
    if (component->getControllerClassId (controllerClassId) == kResultOk
        && factory.createInstance (controllerClassId, Vst::IEditController::iid, &object) == kResultOk)
    {
        controller = static_cast<Vst::IEditController*> (object);
        controller->initialize (&hostApplication);
        connect (component, controller);
        connect (controller, component);
    }

    processor = queryFrom<Vst::IAudioProcessor> (component);
}

Vst3Instance::~Vst3Instance()
{
    stopProcessing();

    if (processor != nullptr)
        processor->release();

    if (controller != nullptr)
    {
        controller->terminate();
        controller->release();
    }

    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }
}

bool Vst3Instance::startProcessing (double sampleRate, int maxBlockSize)
{
    if (! isValid())
        return false;

    Vst::SpeakerArrangement stereoIn = Vst::SpeakerArr::kStereo;
    Vst::SpeakerArrangement stereoOut = Vst::SpeakerArr::kStereo;
    if (processor->setBusArrangements (&stereoIn, 1, &stereoOut, 1) != kResultTrue)
        return false;

    // The setup has to reach the processor while the component is still inactive, hence before
    // setActive.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlockSize, sampleRate };
    if (processor->setupProcessing (setup) != kResultOk)
        return false;

    // The framework processes nothing unless the buses are active before activation.
    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

    if (component->setActive (true) != kResultOk)
        return false;

    processor->setProcessing (true);
    processing = true;
    return true;
}

void Vst3Instance::stopProcessing()
{
    if (! processing)
        return;

    // Undoes startProcessing in reverse: processing ends before the component is deactivated.
    processor->setProcessing (false);
    component->setActive (false);
    processing = false;
}

bool Vst3Instance::process (std::vector<float>& left, std::vector<float>& right, ParameterChanges* changes)
{
    if (! processing || left.size() != right.size())
        return false;

    // The plug-in reads from these copies and writes straight into the caller's vectors, so input
    // and output never share memory.
    std::vector<float> inLeft = left, inRight = right;
    StereoProcessData data;
    return processor->process (data.forBlock (inLeft.data(), inRight.data(), left.data(), right.data(),
                                              static_cast<int32> (left.size()), changes))
        == kResultOk;
}

std::vector<char> Vst3Instance::saveState()
{
    MemoryStream stream;
    if (component == nullptr || component->getState (&stream) != kResultOk)
        return {};
    return stream.bytes;
}

bool Vst3Instance::restoreState (const std::vector<char>& state)
{
    // Component and controller each get their own stream, so the controller reads from the first
    // byte however far the component got.
    MemoryStream forComponent (state);
    if (component == nullptr || component->setState (&forComponent) != kResultOk)
        return false;

    // A host also hands the component's state to the controller, which may answer
    // that it keeps no state of its own.
    MemoryStream forController (state);
    if (controller != nullptr)
        controller->setComponentState (&forController);
    return true;
}
