// Loads the built Velunor module the way a VST3 host does and checks what the host
// sees: factory, class records, class IDs, the compatibility list, parameters,
// programs, buses, tail, latency, state, and a state saved by an earlier release.
//
//   velunor_module_checks Velunor.vst3 RELEASE_STATE
//
// RELEASE_STATE is a component state saved by a release (tests/host/states); beside
// it, RELEASE_STATE with the extension .values lists what a host's controller
// reported after restoring it with that release.

#include "CheckRunner.h"
#include "HashedParameterId.h"
#include "ReleaseState.h"
#include "Vst3ClassIds.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/iplugincompatibility.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace Steinberg;

namespace
{
// Compares what the built module tells a host with fixed tables and numbers. The first factory
// from the module serves all of main: the factory checks read its records directly, then one
// instance goes through the parameter, program, bus and processing checks in that order, and the
// two state checks create instances of their own. Results go to a shared CheckRunner and a failed
// check does not stop the run; a function leaves early only where a missing object or state would
// make its next calls pointless. The factory is released last, after every instance has gone out
// of scope.
struct ExpectedClass
{
    const char* category;
    velunor::vst3::ClassIdWords id;
    const char* subCategories;
};

// Each row is written once and placed in either order below, so a changed ID or category needs one
// edit.
const ExpectedClass audioModuleRow { "Audio Module Class", velunor::vst3::audioModuleClass, "Fx" };
const ExpectedClass controllerRow { "Component Controller Class", velunor::vst3::controllerClass, "Fx" };
const ExpectedClass compatibilityRow { "Plugin Compatibility Class", velunor::vst3::compatibilityClass, "" };

// The order of the classes comes from the framework version in use (see README):
// JUCE 8 lists the compatibility class first, the patched JUCE 7 last.
#if VELUNOR_FRAMEWORK_MAJOR >= 8
const ExpectedClass expectedClasses[] = { compatibilityRow, audioModuleRow, controllerRow };
#else
// Position matters: row i is compared with the record the factory returns for index i.
const ExpectedClass expectedClasses[] = { audioModuleRow, controllerRow, compatibilityRow };
#endif
// Serves as the loop bound for valid indexes and, further down, as the first index past the end.
// It must match the number of rows in both orders.
constexpr int32 expectedClassCount = 3;

// These are the string IDs that get hashed into the VST3 parameter IDs. Entry i belongs with entry
// i of parameterNames, so the two lists must be changed together.
const char* const parameterOrder[] = { "dry", "wet", "size", "time", "predelay", "tone",
                                       "diffusion", "lowcut", "pregain", "freeze", "mod", "quality" };

// The titles do not always follow the IDs: "size" is shown as "Size / Time", and "time" as
// "Decay".
const char* const parameterNames[] = { "Dry", "Wet", "Size / Time", "Decay", "Predelay", "Tone",
                                       "Diffusion", "Lowcut", "Pregain", "Freeze", "Mod", "Quality" };

void checkFactory (CheckRunner& checks, IPluginFactory& factory)
{
    // Zeroed first, so that if the call fills nothing in, the checks below compare empty strings
    // instead of reading uninitialised memory.
    PFactoryInfo info {};
    checks.equal (factory.getFactoryInfo (&info), kResultOk, "factory information is available");
    checks.equal (std::string (info.vendor), std::string ("Ostrelle"), "factory vendor");
    checks.equal (std::string (info.url), std::string (), "factory web address is empty");
    checks.equal (std::string (info.email), std::string (), "factory e-mail is empty");
    checks.equal (info.flags, int32 (16), "factory flags are Unicode (16)");
    checks.equal (factory.getFactoryInfo (nullptr), kInvalidArgument, "factory refuses a missing record");

    checks.equal (factory.countClasses(), expectedClassCount, "class count");

    IPluginFactory2* factory2 = nullptr;
    IPluginFactory3* factory3 = nullptr;
    // Each successful queryInterface adds a reference, which is why both pointers are released at
    // the end of this function.
    factory.queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2));
    factory.queryInterface (IPluginFactory3::iid, reinterpret_cast<void**> (&factory3));
    checks.check (factory2 != nullptr && factory3 != nullptr, "factory offers IPluginFactory2 and IPluginFactory3");
    if (factory2 == nullptr || factory3 == nullptr)
        return;

    for (int32 index = 0; index < expectedClassCount; ++index)
    {
        const auto& expected = expectedClasses[index];
        const auto where = "class " + std::to_string (index) + " ";

        PClassInfo2 record {};
        checks.equal (factory2->getClassInfo2 (index, &record), kResultOk, where + "8-bit record");
        checks.equal (std::string (record.category), std::string (expected.category), where + "category");
        checks.equal (std::string (record.name), std::string ("Velunor"), where + "name");
        checks.equal (std::string (record.subCategories), std::string (expected.subCategories), where + "sub-categories");
        checks.equal (std::string (record.vendor), std::string ("Ostrelle"), where + "vendor");
        checks.equal (std::string (record.version), std::string (VELUNOR_VERSION), where + "version");
        checks.equal (std::string (record.sdkVersion), std::string ("VST 3.7.12"), where + "SDK version");
        checks.equal (record.classFlags, uint32 (0), where + "class flags");
        // 0x7FFFFFFF is the SDK's kManyInstances: the host may create any number of objects of the
        // class.
        checks.equal (record.cardinality, int32 (0x7FFFFFFF), where + "cardinality");

        // The SDK stores the words in the platform's order; compare the words.
        uint32 words[4] {};
        FUID::fromTUID (record.cid).to4Int (words[0], words[1], words[2], words[3]);
        checks.equal (words[0], expected.id.word1, where + "class ID word 1");
        checks.equal (words[1], expected.id.word2, where + "class ID word 2");
        checks.equal (words[2], expected.id.word3, where + "class ID word 3 is the manufacturer code");
        checks.equal (words[3], expected.id.word4, where + "class ID word 4 is the plug-in code");

#if COM_COMPATIBLE
        // In the COM layout the last eight bytes keep their order, so words 3 and 4 can be read as
        // text: "Otrl", then "VeLo". This holds for every class in the table.
        checks.check (std::memcmp (record.cid + 8, "OtrlVeLo", 8) == 0, where + "class ID bytes 8 to 15 spell OtrlVeLo");
        // Word 2 picks out the audio module's row; the last eight bytes, the same for all the
        // classes, could not.
        if (expected.id.word2 == velunor::vst3::audioModuleClass.word2)
        {
            // The COM layout stores word 1 with its lowest byte first and word 2 as two such
            // halves. 01 EF CD AB is therefore 0xABCDEF01, and 82 91 EB FA is 0x9182FAEB.
            // Comparing raw bytes catches a change of layout that the word comparison above would
            // hide.
            const unsigned char prefix[] = { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA };
            checks.check (std::memcmp (record.cid, prefix, 8) == 0, where + "class ID begins 01 EF CD AB 82 91 EB FA");
        }
#endif

        // Hosts may read any of the three record forms, so all must give one ID; the 8-bit record
        // already checked is the reference for the other two.
        PClassInfo plain {};
        checks.equal (factory.getClassInfo (index, &plain), kResultOk, where + "basic record");
        checks.check (std::memcmp (plain.cid, record.cid, sizeof (TUID)) == 0, where + "basic record has the same ID");

        PClassInfoW wide {};
        checks.equal (factory3->getClassInfoUnicode (index, &wide), kResultOk, where + "16-bit record");
        checks.equal (toAscii (wide.name), std::string ("Velunor"), where + "16-bit name");
        checks.equal (toAscii (wide.vendor), std::string ("Ostrelle"), where + "16-bit vendor");
        checks.equal (toAscii (wide.version), std::string (VELUNOR_VERSION), where + "16-bit version");
        checks.equal (toAscii (wide.sdkVersion), std::string ("VST 3.7.12"), where + "16-bit SDK version");
        // Even in the 16-bit record the category and sub-categories are 8-bit strings, so these
        // two need no toAscii.
        checks.equal (std::string (wide.subCategories), std::string (expected.subCategories), where + "16-bit sub-categories");
        checks.equal (std::string (wide.category), std::string (expected.category), where + "16-bit category");
        checks.equal (wide.classFlags, uint32 (0), where + "16-bit class flags");
        checks.equal (wide.cardinality, int32 (0x7FFFFFFF), where + "16-bit cardinality");
        checks.check (std::memcmp (wide.cid, record.cid, sizeof (TUID)) == 0, where + "16-bit record has the same ID");
    }

    // A host that asks past the end, or before the start, gets no record.
    PClassInfo plain {};
    PClassInfo2 record {};
    PClassInfoW wide {};
    // With three classes the last valid index is 2, so 3 tests the exact edge, -1 the other side
    // and 1000 an index far outside.
    for (const auto index : { int32 (-1), expectedClassCount, int32 (1000) })
    {
        const auto where = "class index " + std::to_string (index) + " ";
        checks.equal (factory.getClassInfo (index, &plain), kInvalidArgument, where + "has no basic record");
        checks.equal (factory2->getClassInfo2 (index, &record), kInvalidArgument, where + "has no 8-bit record");
        checks.equal (factory3->getClassInfoUnicode (index, &wide), kInvalidArgument, where + "has no 16-bit record");
    }

    factory2->release();
    factory3->release();
}

void checkFactoryObjects (CheckRunner& checks, const Vst3Module& module, IPluginFactory& first)
{
    // createFactory hands over a reference the caller must release. This function releases the
    // second factory only; the first still belongs to main.
    auto* second = module.createFactory();
    checks.check (second != nullptr, "a second factory request is answered");
    if (second == nullptr)
        return;

    checks.check (second != &first, "each request yields its own factory object");

    // Both records are zeroed because memcmp covers them whole, including the bytes behind each
    // string's terminator, which would otherwise hold whatever was on the stack.
    PFactoryInfo firstInfo {}, secondInfo {};
    first.getFactoryInfo (&firstInfo);
    second->getFactoryInfo (&secondInfo);
    checks.check (std::memcmp (&firstInfo, &secondInfo, sizeof (PFactoryInfo)) == 0, "both factories tell the same");
    second->release();
}

void checkPrograms (CheckRunner& checks, Vst3Instance& instance)
{
    // Starts as null so that a controller without IUnitInfo can be told apart by the pointer,
    // whatever result code it returns.
    auto* units = static_cast<Vst::IUnitInfo*> (nullptr);
    instance.controller->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units));
    checks.check (units != nullptr, "the controller describes its units");
    if (units == nullptr)
        return;

    // The single unnamed program is nothing to choose: no list, no program-change parameter.
    checks.equal (units->getProgramListCount(), int32 (0), "no program list");
    Vst::ProgramListInfo list {};
    // With no lists, index 0 is already past the end and must not succeed.
    checks.check (units->getProgramListInfo (0, list) != kResultOk, "no program list to describe");
    Vst::UnitInfo root {};
    checks.equal (units->getUnitInfo (0, root), kResultTrue, "the root unit is described");
    // kNoProgramListId is -1 while the record starts zeroed, so a record that was never filled in
    // fails here.
    checks.equal (root.programListId, Vst::kNoProgramListId, "the root unit has no program list");
    units->release();
}

// What the compatibility class answers: which older classes the plug-in stands in for.
void checkCompatibilityList (CheckRunner& checks, IPluginFactory& factory)
{
    // A TUID is raw bytes in the platform's order; going through FUID lets the SDK lay out the
    // four words as the factory expects them.
    TUID classId {};
    FUID (velunor::vst3::compatibilityClass.word1, velunor::vst3::compatibilityClass.word2,
          velunor::vst3::compatibilityClass.word3, velunor::vst3::compatibilityClass.word4).toTUID (classId);

    void* object = nullptr;
    checks.equal (factory.createInstance (classId, IPluginCompatibility_iid, &object), kResultOk,
                  "the compatibility class creates its object");
    if (object == nullptr)
        return;

    // The cast from void* is right only because the object was requested by the interface ID of
    // IPluginCompatibility.
    auto* compatibility = static_cast<IPluginCompatibility*> (object);
    // Takes the JSON text in memory. The bytes carry no promise of a terminator, so the string is
    // built from their begin and end, and it must be exactly "[]", without even a line break.
    MemoryStream stream;
    checks.equal (compatibility->getCompatibilityJSON (&stream), kResultTrue, "the compatibility list is written");
    // Velunor replaces no older plug-in.
    checks.equal (std::string (stream.bytes.begin(), stream.bytes.end()), std::string ("[]"),
                  "the compatibility list is empty");
    compatibility->release();
}

void checkParameters (CheckRunner& checks, Vst3Instance& instance)
{
    auto& controller = *instance.controller;
    // Twelve parameters from the tables above, and Bypass after them.
    checks.equal (controller.getParameterCount(), int32 (13), "thirteen parameters");

    for (int32 index = 0; index < controller.getParameterCount(); ++index)
    {
        Vst::ParameterInfo info {};
        controller.getParameterInfo (index, info);
        const auto title = toAscii (info.title);
        // VST3 leaves IDs from 0x80000000 up to the host, so a plug-in's own IDs have to stay
        // below that.
        checks.check ((info.id & 0x80000000u) == 0, "parameter " + title + " ID has bit 31 clear");
        checks.check ((info.flags & Vst::ParameterInfo::kIsProgramChange) == 0 && title != "Program",
                      "parameter " + title + " is not a program change");

        // Keeps the index inside the two tables of twelve. Anything from index 12 on must be
        // Bypass, so an extra parameter fails by name as well as by count.
        if (index < 12)
        {
            checks.equal (title, std::string (parameterNames[index]), "parameter " + std::to_string (index) + " name");
            // Hosts store automation under this number, so renaming a string ID would cut existing
            // projects off from the parameter even if its title stayed the same.
            checks.equal (info.id, hashedParameterId (parameterOrder[index]), "parameter " + title + " hashed ID");
        }
        else
        {
            checks.equal (title, std::string ("Bypass"), "last parameter is Bypass");
            // The four bytes are character codes: 0x62 is b, 0x79 is y, 0x70 is p and 0x73 is s.
            checks.equal (info.id, uint32 (0x62797073), "Bypass ID is 'byps'");
            checks.check ((info.flags & Vst::ParameterInfo::kIsBypass) != 0, "Bypass is flagged as the bypass");
        }
    }

    // Ties the hash helper to a plain number, since the loop above only compares it with the
    // module. With d, r, y as 100, 114, 121 and a multiplier of 31: 100 * 961 + 114 * 31 + 121 =
    // 99755.
    checks.equal (hashedParameterId ("dry"), uint32 (99755), "dry hashes to 99755");
}

void checkBuses (CheckRunner& checks, Vst3Instance& instance)
{
    auto& component = *instance.component;
    checks.equal (component.getBusCount (Vst::kAudio, Vst::kInput), int32 (1), "one audio input bus");
    checks.equal (component.getBusCount (Vst::kAudio, Vst::kOutput), int32 (1), "one audio output bus");
    checks.equal (component.getBusCount (Vst::kEvent, Vst::kInput), int32 (0), "no event input bus");
    checks.equal (component.getBusCount (Vst::kEvent, Vst::kOutput), int32 (0), "no event output bus");

    Vst::BusInfo input {}, output {};
    component.getBusInfo (Vst::kAudio, Vst::kInput, 0, input);
    component.getBusInfo (Vst::kAudio, Vst::kOutput, 0, output);
    checks.equal (toAscii (input.name), std::string ("Input"), "input bus name");
    checks.equal (toAscii (output.name), std::string ("Output"), "output bus name");
    checks.equal (input.channelCount, int32 (2), "input bus is stereo");
    checks.equal (output.channelCount, int32 (2), "output bus is stereo");

    // A variable, because setBusArrangements takes pointers to its arrangements. VST3 allows this
    // call only while the component is inactive, so it has to come before checkProcessing starts
    // the instance.
    Vst::SpeakerArrangement mono = Vst::SpeakerArr::kMono;
    checks.check (instance.processor->setBusArrangements (&mono, 1, &mono, 1) != kResultTrue, "mono in and out is refused");
}

void checkProcessing (CheckRunner& checks, Vst3Instance& instance)
{
    checks.check (instance.startProcessing (48000.0, 512), "stereo processing starts at 48 kHz");
    // The tail is counted in samples, so it depends on the rate just set: 8 * 48000 = 384000.
    checks.equal (instance.processor->getTailSamples(), uint32 (8 * 48000), "tail is 8 seconds");
    checks.equal (instance.processor->getLatencySamples(), uint32 (0), "no latency");

    std::vector<float> left (512), right (512);
    for (size_t i = 0; i < left.size(); ++i)
    {
        // The channels get different waves, both peaking at 0.25, well inside full scale.
        left[i] = 0.25f * std::sin (0.05f * static_cast<float> (i));
        right[i] = 0.25f * std::cos (0.03f * static_cast<float> (i));
    }

    // process overwrites the vectors it is given, so it works on copies and the input stays
    // available for the comparison below.
    auto processedLeft = left, processedRight = right;
    checks.check (instance.process (processedLeft, processedRight), "a block processes");

    bool allFinite = true;
    for (size_t i = 0; i < left.size(); ++i)
        allFinite = allFinite && std::isfinite (processedLeft[i]) && std::isfinite (processedRight[i]);
    checks.check (allFinite, "processed audio is finite");
    // Exact comparison of the left channel: one differing sample is enough to pass.
    checks.check (processedLeft != left, "processing changes the signal");
}

void checkStateTransfer (CheckRunner& checks, IPluginFactory& factory, const TUID componentClassId)
{
    Vst3Instance source (factory, componentClassId);
    Vst3Instance target (factory, componentClassId);
    checks.check (source.isValid() && target.isValid(), "two instances are created");
    if (! source.isValid() || ! target.isValid())
        return;

    // Must be taken before target restores anything; it stands for an untouched instance when the
    // changed state is compared.
    const auto defaultState = target.saveState();

    // Move two parameters through the audio path, as host automation does.
    source.startProcessing (44100.0, 64);
    // The values are normalised, as VST3 automation is: 0.25 is a quarter of the way through the
    // range and 1.0 its top.
    ParameterChanges changes;
    changes.set (hashedParameterId ("time"), 0.25);
    changes.set (hashedParameterId ("quality"), 1.0);
    std::vector<float> left (64), right (64);
    // The changes travel with an audio block, so one has to be processed before the state is
    // saved. The audio itself is silence and is not looked at.
    source.process (left, right, &changes);
    source.stopProcessing();

    const auto savedState = source.saveState();
    // Shows that the changes arrived. Otherwise the round trip below would prove nothing, as
    // target would already hold the same state.
    checks.check (! savedState.empty() && savedState != defaultState, "the changed instance saves a different state");
    checks.check (target.restoreState (savedState), "the other instance restores the state");
    checks.check (target.saveState() == savedState, "the restored instance saves the same state");

    // Equal saved bytes speak for the component alone. The VST3 controller keeps its own values,
    // and they are what a host displays, so it is asked separately.
    const auto timeValue = target.controller->getParamNormalized (hashedParameterId ("time"));
    const auto qualityValue = target.controller->getParamNormalized (hashedParameterId ("quality"));
    checks.check (std::abs (timeValue - 0.25) < 0.001, "restored 'time' reaches the controller");
    checks.check (std::abs (qualityValue - 1.0) < 1e-6, "restored 'quality' reaches the controller");
}
// Restores a component state saved by an earlier release, as a host reopening a
// project does, and compares what the controller then reports with what that
// release reported.
void checkReleaseState (CheckRunner& checks, IPluginFactory& factory, const TUID componentClassId,
                        const std::string& statePath)
{
    const auto release = ReleaseState::read (statePath);
    // Thirteen values match the parameter count; a missing or shortened .values file fails here
    // instead of quietly checking fewer parameters.
    checks.check (release.values.size() == 13, "the release's state and values are read: " + statePath);
    if (release.state.empty())
        return;

    Vst3Instance instance (factory, componentClassId);
    checks.check (instance.restoreState (release.state), "a state saved by the release is restored");
    for (const auto& [id, value] : release.values)
        checks.check (std::abs (instance.controller->getParamNormalized (id) - value) < 1e-6,
                      "the release's state sets parameter " + std::to_string (id) + " as the release did");
    // The match is byte for byte, so even an added property or a changed order in the saved format
    // fails, though every value may be right.
    checks.check (instance.saveState() == release.state, "the restored state saves as the release saved it");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::printf ("usage: %s <Velunor.vst3> <state saved by a release>\n", argv[0]);
        return 2;
    }

    CheckRunner checks;
    // The code of the factory and of all instances lives in this library, so the module is
    // declared first and outlives them, the early returns included.
    const Vst3Module module (Vst3Module::libraryInBundle (argv[1]));
    checks.check (module.isLoaded(), "module loads: " + module.error());
    if (! module.isLoaded())
        return checks.finish();

    checks.check (module.exports ("GetPluginFactory"), "GetPluginFactory is exported");
#if defined(_WIN32)
    // On Windows a host looks these two up by name, to call after loading the library and before
    // unloading it.
    checks.check (module.exports ("InitDll") && module.exports ("ExitDll"), "InitDll and ExitDll are exported");
#endif

    auto* factory = module.createFactory();
    checks.check (factory != nullptr, "the module creates a factory");
    if (factory == nullptr)
        return checks.finish();

    checkFactory (checks, *factory);
    checkFactoryObjects (checks, module, *factory);
    checkCompatibilityList (checks, *factory);

    TUID audioModule {};
    FUID (velunor::vst3::audioModuleClass.word1, velunor::vst3::audioModuleClass.word2,
          velunor::vst3::audioModuleClass.word3, velunor::vst3::audioModuleClass.word4).toTUID (audioModule);
    {
        // The inner scope ends this instance before the state checks create theirs. The order
        // inside matters too: processing comes last, so the earlier checks see an instance that
        // has not been started.
        Vst3Instance instance (*factory, audioModule);
        checks.check (instance.isValid(), "an instance is created, with its controller");
        if (instance.isValid())
        {
            checkParameters (checks, instance);
            checkPrograms (checks, instance);
            checkBuses (checks, instance);
            checkProcessing (checks, instance);
        }
    }

    checkStateTransfer (checks, *factory, audioModule);
    checkReleaseState (checks, *factory, audioModule, argv[2]);

    // Comes after every instance is gone and while the module is still loaded, since the release
    // itself runs code from the library.
    factory->release();
    return checks.finish();
}
