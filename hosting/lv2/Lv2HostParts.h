#pragma once

// Parts of a minimal LV2 host on Debian's lilv, for the programs that load the
// built LV2 module as hosts do: the URID map, owned lilv nodes, atom buffers, and
// the buffers every port of a plug-in is connected to.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace lv2host
{
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        const auto [it, added] = ids.emplace (uri, static_cast<LV2_URID> (uris.size() + 1));
        if (added)
            uris.push_back (uri);
        return it->second;
    }

    const char* unmap (LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }

    LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle self, const char* uri)
                              { return static_cast<UridMap*> (self)->map (uri); } };
    LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle self, LV2_URID id)
                                  { return static_cast<const UridMap*> (self)->unmap (id); } };

private:
    std::unordered_map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
};

struct NodeDeleter
{
    void operator() (LilvNode* node) const { lilv_node_free (node); }
};
using Node = std::unique_ptr<LilvNode, NodeDeleter>;

// Room for a patch:Set per parameter and more; the plug-in asks for at least this much.
constexpr std::size_t atomBufferBytes = 65536;

// A sequence buffer aligned for atoms.
struct AtomBuffer
{
    std::vector<std::uint64_t> words = std::vector<std::uint64_t> (atomBufferBytes / sizeof (std::uint64_t));
    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (words.data()); }
};

// What an instance's ports are connected to: audio buffers of a block's length,
// the atom input and output, and each control port at its default.
struct PortBuffers
{
    std::vector<std::vector<float>> audio;
    std::vector<float> controls;
    std::vector<std::uint32_t> audioOutputs; // port indices, in the plug-in's order
    AtomBuffer input, output;

    void connect (LilvWorld* world, const LilvPlugin* plugin, LilvInstance* instance, std::uint32_t blockLength)
    {
        Node audioClass (lilv_new_uri (world, LILV_URI_AUDIO_PORT));
        Node atomClass (lilv_new_uri (world, LILV_URI_ATOM_PORT));
        Node inputClass (lilv_new_uri (world, LILV_URI_INPUT_PORT));
        Node controlClass (lilv_new_uri (world, LILV_URI_CONTROL_PORT));

        const auto count = lilv_plugin_get_num_ports (plugin);
        controls.assign (count, 0.0f);
        audio.assign (count, std::vector<float> (blockLength, 0.0f));
        audioOutputs.clear();
        for (std::uint32_t index = 0; index < count; ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, index);
            const bool isInput = lilv_port_is_a (plugin, port, inputClass.get());
            if (lilv_port_is_a (plugin, port, audioClass.get()))
            {
                lilv_instance_connect_port (instance, index, audio[index].data());
                if (! isInput)
                    audioOutputs.push_back (index);
            }
            else if (lilv_port_is_a (plugin, port, atomClass.get()))
                lilv_instance_connect_port (instance, index, isInput ? input.sequence() : output.sequence());
            else if (lilv_port_is_a (plugin, port, controlClass.get()))
            {
                LilvNode* found = nullptr;
                lilv_port_get_range (plugin, port, &found, nullptr, nullptr);
                const Node defaultValue (found);
                controls[index] = defaultValue ? lilv_node_as_float (defaultValue.get()) : 0.0f;
                lilv_instance_connect_port (instance, index, &controls[index]);
            }
        }
    }
};
} // namespace lv2host
