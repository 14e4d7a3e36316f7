// velunor-lv2-probe: a minimal LV2 host on Debian's lilv, which asks a plug-in for
// what a host shows of it. It shares no code with the plug-in or its framework.
//
//   velunor-lv2-probe BUNDLE URI presets
//       prints each preset of the plug-in: its URI, a tab, its label
//   velunor-lv2-probe BUNDLE URI values [--preset PRESET_URI] [--property PROPERTY_URI]
//       instantiates the plug-in at 48 kHz, restores the preset's state if one is
//       named, sends a patch:Get (for one property, or for all of them) and runs
//       one block; prints every patch:Set the plug-in answers with: the property's
//       URI, a tab, its value

#include "Lv2HostParts.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/urid/urid.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace lv2host;

constexpr double sampleRate = 48000.0;
constexpr int32_t blockSize = 512;

// Holds one lilv world with one bundle loaded and the plug-in found in it. The plug-in pointer
// belongs to the world, so it is good only while the world lives.
class Probe
{
public:
    Probe (const std::string& bundle, const std::string& pluginUri)
        : world (lilv_world_new())
    {
        // A bundle's URI has to end in a slash, or relative names in its manifest would resolve
        // against the parent folder. "/x/A.lv2" becomes "/x/A.lv2/".
        auto path = bundle;
        if (path.back() != '/')
            path += '/';
        Node bundleNode (lilv_new_file_uri (world, nullptr, path.c_str()));
        // Loads this bundle alone and not what LV2_PATH holds, so an installed copy of the plug-in
        // cannot answer in its place.
        lilv_world_load_bundle (world, bundleNode.get());

        Node uri (lilv_new_uri (world, pluginUri.c_str()));
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri.get());
        if (plugin == nullptr)
            throw std::runtime_error ("no plug-in " + pluginUri + " in " + bundle);
    }

    ~Probe() { lilv_world_free (world); }

    void printPresets()
    {
        Node presetClass (lilv_new_uri (world, LV2_PRESETS__Preset));
        Node label (lilv_new_uri (world, LILV_NS_RDFS "label"));
        auto* presets = lilv_plugin_get_related (plugin, presetClass.get());
        LILV_FOREACH (nodes, i, presets)
        {
            const auto* preset = lilv_nodes_get (presets, i);
            // The manifest may only name the preset and point to its file through rdfs:seeAlso.
            // Loading the resource reads that file, so that a label kept there is found too.
            lilv_world_load_resource (world, preset);
            // The caller owns the node lilv_world_get returns, hence the Node wrapper; the preset
            // node itself belongs to the collection freed below. A preset without a label prints
            // nothing after the tab.
            Node name (lilv_world_get (world, preset, label.get(), nullptr));
            std::printf ("%s\t%s\n", lilv_node_as_uri (preset), name ? lilv_node_as_string (name.get()) : "");
        }
        lilv_nodes_free (presets);
    }

    // The order matters: ports are connected and the state restored before activation, the request
    // is in the input buffer before the block runs, and the answers are read only after it. A null
    // presetUri leaves the defaults; a null propertyUri asks for all properties.
    void printValues (const char* presetUri, const char* propertyUri)
    {
        const int32_t maxBlock = blockSize;
        // The option points at maxBlock and the feature below points at this array, so both must
        // stay in scope until the instance is freed. The zeroed entry ends the list.
        LV2_Options_Option options[] = {
            { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
              urids.map (LV2_ATOM__Int), &maxBlock },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        LV2_Feature mapFeature { LV2_URID__map, &urids.mapFeature };
        LV2_Feature unmapFeature { LV2_URID__unmap, &urids.unmapFeature };
        LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
        // Carries no data: its presence is the promise that no run exceeds the maximum block
        // length given in the options.
        LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

        auto* instance = lilv_plugin_instantiate (plugin, sampleRate, features);
        if (instance == nullptr)
            throw std::runtime_error ("the plug-in does not instantiate");

        ports.connect (world, plugin, instance, blockSize);

        if (presetUri != nullptr)
            restorePreset (instance, presetUri, features);

        writePatchGet (propertyUri);
        lilv_instance_activate (instance);
        lilv_instance_run (instance, blockSize);
        printPatchSets();
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

private:
    void restorePreset (LilvInstance* instance, const char* presetUri, const LV2_Feature* const* features)
    {
        Node preset (lilv_new_uri (world, presetUri));
        // The preset's own file must be loaded first, since the state is built from what the world
        // already knows about that URI.
        lilv_world_load_resource (world, preset.get());
        auto* state = lilv_state_new_from_world (world, &urids.mapFeature, preset.get());
        if (state == nullptr)
            throw std::runtime_error (std::string ("no preset ") + presetUri);
        // With no callback for port values, only the properties go in, through the plug-in's state
        // interface. Control port values listed in a preset would not be applied.
        lilv_state_restore (state, instance, nullptr, nullptr, 0, features);
        lilv_state_free (state);
    }

    // Builds a sequence with one event at frame 0, a patch:Get object. With a property URI the
    // object also carries patch:property; without one it has no keys, which asks for everything.
    void writePatchGet (const char* propertyUri)
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &urids.mapFeature);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (ports.input.words.data()), atomBufferBytes);

        LV2_Atom_Forge_Frame sequenceFrame, objectFrame;
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &objectFrame, 0, urids.map (LV2_PATCH__Get));
        if (propertyUri != nullptr)
        {
            lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, urids.map (propertyUri));
        }
        // The forge keeps open frames as a stack, so the inner object is closed before the
        // sequence around it.
        lv2_atom_forge_pop (&forge, &objectFrame);
        lv2_atom_forge_pop (&forge, &sequenceFrame);

        // The plug-in writes into the output sequence up to the capacity the host gives it.
        ports.output.sequence()->atom.type = urids.map (LV2_ATOM__Chunk);
        // An atom's size does not count its own header, so the header's 8 bytes are taken off the
        // buffer's length.
        ports.output.sequence()->atom.size = static_cast<uint32_t> (atomBufferBytes - sizeof (LV2_Atom));
    }

    void printPatchSets()
    {
        const auto patchSet = urids.map (LV2_PATCH__Set);
        const auto property = urids.map (LV2_PATCH__property);
        const auto value = urids.map (LV2_PATCH__value);
        const auto floatType = urids.map (LV2_ATOM__Float);
        const auto uridType = urids.map (LV2_ATOM__URID);
        const auto objectType = urids.map (LV2_ATOM__Object);

        auto* sequence = ports.output.sequence();
        // The buffer was handed over marked as a Chunk. If it is not a Sequence after the run, the
        // plug-in wrote no events and nothing is printed.
        if (sequence->atom.type != urids.map (LV2_ATOM__Sequence))
            return;
        LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
        {
            if (event->body.type != objectType)
                continue;
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (object->body.otype != patchSet)
                continue;
            const LV2_Atom* key = nullptr;
            const LV2_Atom* number = nullptr;
            // Looks up both keys in one pass; the closing 0 ends the argument list. A key the
            // object lacks leaves its pointer null, which the next test filters out together with
            // values that are not floats.
            lv2_atom_object_get (object, property, &key, value, &number, 0);
            if (key == nullptr || key->type != uridType || number == nullptr || number->type != floatType)
                continue;
            // Nine significant digits are enough for a float to be read back from the text as
            // exactly the same value.
            std::printf ("%s\t%.9g\n", urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (key)->body),
                         static_cast<double> (reinterpret_cast<const LV2_Atom_Float*> (number)->body));
        }
    }

    LilvWorld* world;
    const LilvPlugin* plugin = nullptr;
    // One map serves the plug-in, the forge and the printing, so a number stands for the same URI
    // on each side.
    UridMap urids;
    // The instance reads and writes these buffers directly once connected, so they have to outlive
    // it.
    PortBuffers ports;
};
} // namespace

int main (int argc, char* argv[])
{
    const std::vector<std::string> arguments (argv + 1, argv + argc);
    // Exit code 2 means the command line was wrong; 1, at the end, means the plug-in or a preset
    // failed.
    if (arguments.size() < 3 || (arguments[2] != "presets" && arguments[2] != "values"))
    {
        std::fprintf (stderr, "usage: velunor-lv2-probe BUNDLE URI presets|values [--preset URI] [--property URI]\n");
        return 2;
    }

    const char* preset = nullptr;
    const char* property = nullptr;
    // After the three fixed arguments, options come in pairs. Four arguments leave one over and
    // are refused; five leave two, one option with its value.
    if ((arguments.size() - 3) % 2 != 0)
    {
        std::fprintf (stderr, "velunor-lv2-probe: %s needs a value\n", arguments.back().c_str());
        return 2;
    }
    for (size_t i = 3; i + 1 < arguments.size(); i += 2)
    {
        // The vector starts at argv[1], so arguments[i] is argv[i + 1] and its value is argv[i +
        // 2]. The pointer is taken from argv, which lasts as long as the program. An option given
        // twice keeps its last value.
        if (arguments[i] == "--preset")
            preset = argv[i + 2];
        else if (arguments[i] == "--property")
            property = argv[i + 2];
        else
        {
            std::fprintf (stderr, "velunor-lv2-probe: unknown option %s\n", arguments[i].c_str());
            return 2;
        }
    }

    try
    {
        Probe probe (arguments[0], arguments[1]);
        if (arguments[2] == "presets")
            probe.printPresets();
        else
            probe.printValues (preset, property);
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf (stderr, "velunor-lv2-probe: %s\n", error.what());
        return 1;
    }
}
