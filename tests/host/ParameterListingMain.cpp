// velunor_parameter_listing: writes down what a VST3 host learns from the built
// module about its parameters and its processor: for every parameter its ID, title,
// units, step count, default, flags, the texts the controller shows at a few
// positions and the positions it reads back from a few typed texts. The test
// module.parameter_listing compares the listing with tests/host/golden/parameters.txt,
// so any change a host would notice shows as a line of difference.
//
//   velunor_parameter_listing <Velunor.vst3> [listing.txt]
//
// Writes to the file when one is named, otherwise to the standard output. Exit
// status 0 when the listing is written, 1 when the module cannot be listed, 2 on a
// usage error.

#include "Vst3Instance.h"
#include "Vst3Module.h"

#include "pluginterfaces/vst/ivstunits.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
constexpr int cannotList = 1;
constexpr int usageError = 2;

// Where the listing asks the controller for a parameter's text.
const double shownPositions[] = { 0.0, 0.25, 0.5, 0.75, 1.0 };

// What a user might type into a host's parameter field: below, inside, on and above
// the ranges, more digits than a step keeps, and a word each for the switch and the
// list. (What hostile hosts hand over, "nan" among it, is module.hostile_host's.)
const char* const typedTexts[] = { "-1", "0", "0.12345", "0.5", "1", "80", "300", "On", "Sunny Tape" };

// A 16-bit VST3 string as text, anything outside printable ASCII spelled out, so
// that the listing shows every character the host would get.
std::string textOf (const Vst::TChar* text)
{
    std::string result;
    for (; text != nullptr && *text != 0; ++text)
    {
        const auto c = static_cast<unsigned> (*text);
        if (c >= 0x20 && c < 0x7f && c != '\\')
            result += static_cast<char> (c);
        else
        {
            char escaped[16];
            std::snprintf (escaped, sizeof escaped, "\\u%04X", c);
            result += escaped;
        }
    }
    return result;
}

std::string quoted (const std::string& text)
{
    return "\"" + text + "\"";
}

std::string number (double value)
{
    char printed[32];
    std::snprintf (printed, sizeof printed, "%.6f", value);
    return printed;
}

std::string flagsOf (int32 flags)
{
    const struct
    {
        int32 bit;
        const char* name;
    } names[] = {
        { Vst::ParameterInfo::kCanAutomate, "automatable" },
        { Vst::ParameterInfo::kIsReadOnly, "read-only" },
        { Vst::ParameterInfo::kIsWrapAround, "wrap-around" },
        { Vst::ParameterInfo::kIsList, "list" },
        { Vst::ParameterInfo::kIsHidden, "hidden" },
        { Vst::ParameterInfo::kIsProgramChange, "program change" },
        { Vst::ParameterInfo::kIsBypass, "bypass" },
    };

    std::string result;
    for (const auto& name : names)
    {
        if ((flags & name.bit) == 0)
            continue;
        result += (result.empty() ? "" : ", ") + std::string (name.name);
        flags &= ~name.bit;
    }
    if (flags != 0)
    {
        char rest[32];
        std::snprintf (rest, sizeof rest, "0x%X", static_cast<unsigned> (flags));
        result += (result.empty() ? "" : ", ") + std::string (rest);
    }
    return result.empty() ? "none" : result;
}

std::string shownText (Vst::IEditController& controller, Vst::ParamID id, double position)
{
    Vst::String128 text {};
    if (controller.getParamStringByValue (id, position, text) != kResultOk)
        return "(no text)";
    return quoted (textOf (text));
}

std::string readBack (Vst::IEditController& controller, Vst::ParamID id, const char* typed)
{
    Vst::String128 wide {};
    for (std::size_t i = 0; typed[i] != 0 && i + 1 < 128; ++i)
        wide[i] = static_cast<Vst::TChar> (typed[i]);

    Vst::ParamValue position = -1.0;
    if (controller.getParamValueByString (id, wide, position) != kResultOk)
        return "refused";
    return number (position) + ", shown as " + shownText (controller, id, position);
}

void listParameter (std::ostream& out, Vst::IEditController& controller, int32 index)
{
    Vst::ParameterInfo info {};
    if (controller.getParameterInfo (index, info) != kResultOk)
    {
        out << "parameter " << index << ": no information\n\n";
        return;
    }

    out << "parameter " << index << ": " << quoted (textOf (info.title)) << "\n";
    out << "  id            " << info.id << "\n";
    out << "  short title   " << quoted (textOf (info.shortTitle)) << "\n";
    out << "  units         " << quoted (textOf (info.units)) << "\n";
    out << "  step count    " << info.stepCount << "\n";
    out << "  default       " << number (info.defaultNormalizedValue) << "\n";
    out << "  current       " << number (controller.getParamNormalized (info.id)) << "\n";
    out << "  flags         " << flagsOf (info.flags) << "\n";
    out << "  unit          " << info.unitId << "\n";

    for (const auto position : shownPositions)
        out << "  shows at " << number (position) << "  " << shownText (controller, info.id, position) << "\n";

    for (const auto* typed : typedTexts)
    {
        const auto label = quoted (typed);
        out << "  reads " << label << std::string (label.size() < 13 ? 13 - label.size() : 1, ' ')
            << readBack (controller, info.id, typed) << "\n";
    }
    out << "\n";
}

std::string busLine (Vst::IComponent& component, Vst::MediaType type, Vst::BusDirection direction)
{
    const auto count = component.getBusCount (type, direction);
    std::string line = std::to_string (count) + (count == 1 ? " bus" : " buses");
    for (int32 index = 0; index < count; ++index)
    {
        Vst::BusInfo bus {};
        component.getBusInfo (type, direction, index, bus);
        line += ", " + quoted (textOf (bus.name)) + " with " + std::to_string (bus.channelCount) + " channels"
              + (bus.flags & Vst::BusInfo::kDefaultActive ? ", active by default" : "");
    }
    return line;
}

// Which input and output arrangements the processor takes; each asked of a fresh
// instance, so that no answer depends on the one before.
void listArrangements (std::ostream& out, IPluginFactory& factory, const TUID classId)
{
    const struct
    {
        const char* name;
        Vst::SpeakerArrangement input, output;
    } cases[] = {
        { "stereo in, stereo out", Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo },
        { "mono in, mono out", Vst::SpeakerArr::kMono, Vst::SpeakerArr::kMono },
        { "stereo in, mono out", Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kMono },
        { "mono in, stereo out", Vst::SpeakerArr::kMono, Vst::SpeakerArr::kStereo },
        { "5.1 in, 5.1 out", Vst::SpeakerArr::k51, Vst::SpeakerArr::k51 },
    };

    for (const auto& c : cases)
    {
        Vst3Instance instance (factory, classId);
        auto input = c.input;
        auto output = c.output;
        const auto taken = instance.isValid() && instance.processor->setBusArrangements (&input, 1, &output, 1) == kResultTrue;
        out << "  arrangement   " << c.name << ": " << (taken ? "taken" : "refused") << "\n";
    }
}

void listProcessor (std::ostream& out, IPluginFactory& factory, const TUID classId)
{
    Vst3Instance instance (factory, classId);
    out << "processor\n";
    out << "  audio inputs  " << busLine (*instance.component, Vst::kAudio, Vst::kInput) << "\n";
    out << "  audio outputs " << busLine (*instance.component, Vst::kAudio, Vst::kOutput) << "\n";
    out << "  event inputs  " << busLine (*instance.component, Vst::kEvent, Vst::kInput) << "\n";
    out << "  event outputs " << busLine (*instance.component, Vst::kEvent, Vst::kOutput) << "\n";
    out << "  64-bit samples "
        << (instance.processor->canProcessSampleSize (Vst::kSample64) == kResultTrue ? "processed" : "refused") << "\n";
    listArrangements (out, factory, classId);

    if (instance.startProcessing (48000.0, 512))
    {
        out << "  tail at 48 kHz " << instance.processor->getTailSamples() << " samples\n";
        out << "  latency       " << instance.processor->getLatencySamples() << " samples\n";
        instance.stopProcessing();
    }
    else
        out << "  processing    refused at 48 kHz\n";

    Vst::IUnitInfo* units = nullptr;
    instance.controller->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units));
    if (units == nullptr)
        out << "  programs      no unit information\n";
    else
    {
        if (units->getProgramListCount() == 0)
            out << "  program lists none\n";
        for (int32 list = 0; list < units->getProgramListCount(); ++list)
        {
            Vst::ProgramListInfo info {};
            units->getProgramListInfo (list, info);
            out << "  program list  " << quoted (textOf (info.name)) << ", " << info.programCount
                << (info.programCount == 1 ? " program:" : " programs:");
            for (int32 program = 0; program < info.programCount; ++program)
            {
                Vst::String128 name {};
                units->getProgramName (info.id, program, name);
                out << " " << quoted (textOf (name));
            }
            out << "\n";
        }
        units->release();
    }
    out << "\n";
}

bool writeListing (std::ostream& out, const Vst3Module& module)
{
    auto* factory = module.createFactory();
    if (factory == nullptr)
        return false;

    TUID audioModule {};
    const auto found = Vst3Module::findAudioModuleClass (*factory, audioModule);
    Vst3Instance instance (*factory, audioModule);
    if (! found || ! instance.isValid())
    {
        factory->release();
        return false;
    }

    out << "# The built module as a VST3 host sees it, written by velunor_parameter_listing.\n"
           "# Positions are normalised (0 to 1); \"reads\" is the position the controller\n"
           "# gives for a typed text, and the text it then shows.\n\n";

    listProcessor (out, *factory, audioModule);

    auto& controller = *instance.controller;
    out << "parameters: " << controller.getParameterCount() << "\n\n";
    for (int32 index = 0; index < controller.getParameterCount(); ++index)
        listParameter (out, controller, index);

    factory->release();
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: velunor_parameter_listing <Velunor.vst3> [listing.txt]\n";
        return usageError;
    }

    const Vst3Module module (Vst3Module::libraryInBundle (argv[1]));
    if (! module.isLoaded())
    {
        std::cerr << "velunor_parameter_listing: cannot load " << argv[1] << ": " << module.error() << "\n";
        return cannotList;
    }

    std::ostringstream listing;
    if (! writeListing (listing, module))
    {
        std::cerr << "velunor_parameter_listing: the module offers no instance to list\n";
        return cannotList;
    }

    if (argc == 2)
    {
        std::cout << listing.str();
        return 0;
    }

    // Binary, so that the file has the same bytes on every platform.
    std::ofstream file (argv[2], std::ios::binary | std::ios::trunc);
    file << listing.str();
    file.close();
    if (! file)
    {
        std::cerr << "velunor_parameter_listing: cannot write " << argv[2] << "\n";
        return cannotList;
    }
    return 0;
}
