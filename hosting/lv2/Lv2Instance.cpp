/*
 * Takes one plug-in through its life on lilv: the bundle is loaded, ports are connected, blocks
 * are run, and everything is released in reverse. Patch messages are forged into byte vectors when
 * queued; the next run copies them into the input sequence and reads the plug-in's answers from
 * the output sequence. State travels through C callbacks whose handle is a property map. One URID
 * map serves the forge, the features and the readers, so a number means the same URI in all of
 * them, but only within this instance.
 */
#include "Lv2Instance.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/patch/patch.h>

#include <cstring>
#include <stdexcept>

using lv2host::atomBufferBytes;
using lv2host::Node;

Lv2Instance::Lv2Instance (const std::string& bundlePath, const std::string& pluginUri, double sampleRate, int maxBlock)
    : world (lilv_world_new()), maxBlockLength (maxBlock)
{
    // A bundle URI has to end in a slash, because names in the manifest are resolved against it:
    // "/x/a.lv2" becomes "/x/a.lv2/".
    auto path = bundlePath;
    if (path.empty() || path.back() != '/')
        path += '/';
    Node bundle (lilv_new_file_uri (world, nullptr, path.c_str()));
    lilv_world_load_bundle (world, bundle.get());

    Node uri (lilv_new_uri (world, pluginUri.c_str()));
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri.get());
    if (plugin == nullptr)
    {
        lilv_world_free (world);
        throw std::runtime_error ("no plug-in " + pluginUri + " in " + bundlePath);
    }

    // The entry holds the address of maxBlockLength, not its value, so the plug-in reads the
    // member itself. The zeroed entry ends the array.
    options = {
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t), urids.map (LV2_ATOM__Int), &maxBlockLength },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    // Filled after options, whose data pointer it takes; growing options later would leave that
    // pointer dangling.
    featureStore = {
        { LV2_URID__map, &urids.mapFeature },
        { LV2_URID__unmap, &urids.unmapFeature },
        { LV2_OPTIONS__options, options.data() },
        { LV2_BUF_SIZE__boundedBlockLength, nullptr },
    };
    // The list points into featureStore, so the store must not change from here on. Both are
    // members because save and restore are handed the same list again.
    for (auto& feature : featureStore)
        features.push_back (&feature);
    // The features array has no count; a null pointer ends it.
    features.push_back (nullptr);

    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());
    if (instance == nullptr)
    {
        lilv_world_free (world);
        throw std::runtime_error ("the plug-in does not instantiate");
    }

    // Ports get their addresses before activation and the first run. They point into the vectors
    // of ports, which must not be resized while the instance lives.
    ports.connect (world, plugin, instance, static_cast<std::uint32_t> (maxBlock));

    lilv_instance_activate (instance);
    active = true;
}

Lv2Instance::~Lv2Instance()
{
    // Deactivation precedes freeing, and the instance goes before the world that its plug-in
    // description belongs to.
    if (active)
        lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
    lilv_world_free (world);
}

void Lv2Instance::queuePatchSet (const std::string& propertyUri, LV2_URID valueType, const void* body, std::uint32_t bodySize)
{
    // Everything but the body takes 56 bytes, and padding at most 7 more, so 256 is ample. A
    // four-byte float gives 16 for the object, 24 for the property, 16 for the value's key and
    // header, and 8 for the padded body: 64.
    std::vector<std::uint8_t> event (256 + bodySize);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &urids.mapFeature);
    lv2_atom_forge_set_buffer (&forge, event.data(), event.size());
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object (&forge, &frame, 0, urids.map (LV2_PATCH__Set));
    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
    lv2_atom_forge_urid (&forge, urids.map (propertyUri.c_str()));
    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
    // Writes only the atom's header; the write after it adds the body and pads it to eight bytes.
    // Type and body are not checked against each other.
    lv2_atom_forge_atom (&forge, bodySize, valueType);
    lv2_atom_forge_write (&forge, body, bodySize);
    lv2_atom_forge_pop (&forge, &frame);
    // The offset is the length used, so run copies the message without the spare room.
    event.resize (forge.offset);
    queued.push_back (std::move (event));
}

void Lv2Instance::queuePatchGet()
{
    // With no properties the object is just its 16-byte header and body.
    std::vector<std::uint8_t> event (64);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &urids.mapFeature);
    lv2_atom_forge_set_buffer (&forge, event.data(), event.size());
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object (&forge, &frame, 0, urids.map (LV2_PATCH__Get));
    lv2_atom_forge_pop (&forge, &frame);
    event.resize (forge.offset);
    queued.push_back (std::move (event));
}

std::unordered_map<std::string, float> Lv2Instance::run (int numSamples)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &urids.mapFeature);
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (ports.input.sequence()), atomBufferBytes);
    LV2_Atom_Forge_Frame sequence;
    // Rebuilt from the start of the buffer for each block, so an empty queue still gives the
    // plug-in a valid, empty sequence.
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);
    for (const auto& event : queued)
    {
        // Each event is a time stamp followed by an atom. All are stamped with frame 0, so their
        // order in the queue is their order in the block.
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_write (&forge, event.data(), static_cast<std::uint32_t> (event.size()));
    }
    lv2_atom_forge_pop (&forge, &sequence);
    queued.clear();

    // The plug-in writes into the output sequence up to the capacity the host gives it.
    auto* out = ports.output.sequence();
    // Set before each run, because the plug-in overwrites this header with its own. The size
    // leaves out the eight-byte header: 65536 - 8 = 65528.
    out->atom.type = urids.map (LV2_ATOM__Chunk);
    out->atom.size = static_cast<std::uint32_t> (atomBufferBytes - sizeof (LV2_Atom));

    // The audio buffers hold maxBlockLength floats, so a longer block would run past their ends.
    lilv_instance_run (instance, static_cast<std::uint32_t> (numSamples));

    std::unordered_map<std::string, float> reported;
    // Still a chunk means the plug-in wrote no sequence, and there are no events to walk.
    if (out->atom.type != urids.map (LV2_ATOM__Sequence))
        return reported;
    const auto patchSet = urids.map (LV2_PATCH__Set);
    LV2_ATOM_SEQUENCE_FOREACH (out, event)
    {
        if (event->body.type != urids.map (LV2_ATOM__Object))
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != patchSet)
            continue;
        // The lookup sets only what it finds, so these stay null for a missing property or value.
        // Its argument list ends with 0.
        const LV2_Atom* key = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, urids.map (LV2_PATCH__property), &key, urids.map (LV2_PATCH__value), &value, 0);
        // Values of types other than float are passed over, and so is a property number the map
        // never gave out. A property reported twice in a block keeps its last value.
        if (key != nullptr && key->type == urids.map (LV2_ATOM__URID) && value != nullptr && value->type == urids.map (LV2_ATOM__Float))
            if (const auto* name = urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (key)->body))
                reported[name] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
    }
    return reported;
}

std::unordered_map<LV2_URID, Lv2StateValue> Lv2Instance::saveState()
{
    std::unordered_map<LV2_URID, Lv2StateValue> properties;
    const auto* interface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (interface == nullptr || interface->save == nullptr)
        return properties;

    // Captures nothing, so that it converts to the C function pointer; the map comes in as the
    // handle. The bytes are copied because the plug-in's value need not outlive the call. A key
    // stored twice keeps the later value.
    const auto store = [] (LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size, std::uint32_t type, std::uint32_t)
    {
        const auto* bytes = static_cast<const char*> (value);
        (*static_cast<std::unordered_map<LV2_URID, Lv2StateValue>*> (handle))[key] = { { bytes, bytes + size }, type };
        return LV2_STATE_SUCCESS;
    };
    interface->save (lilv_instance_get_handle (instance), store, &properties, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                     features.data());
    return properties;
}

std::unordered_map<LV2_URID, Lv2StateValue> Lv2Instance::adopted (const std::unordered_map<LV2_URID, Lv2StateValue>& properties,
                                                                 const Lv2Instance& savedBy)
{
    // Keys and types are both numbers of savedBy's map, so each goes through its URI: 7 there may
    // become 12 here. Numbers inside the value bytes are not translated.
    std::unordered_map<LV2_URID, Lv2StateValue> result;
    for (const auto& [key, value] : properties)
        result[urids.map (savedBy.uriOf (key))] = { value.bytes, urids.map (savedBy.uriOf (value.type)) };
    return result;
}

LV2_State_Status Lv2Instance::restoreState (const std::unordered_map<LV2_URID, Lv2StateValue>& properties)
{
    const auto* interface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (interface == nullptr || interface->restore == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    // A missing key answers null, which tells the plug-in that the property is absent. Otherwise
    // the pointer leads into the caller's map, without a copy.
    const auto retrieve = [] (LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type, std::uint32_t* flags) -> const void*
    {
        const auto& all = *static_cast<const std::unordered_map<LV2_URID, Lv2StateValue>*> (handle);
        const auto found = all.find (key);
        if (found == all.end())
            return nullptr;
        *size = found->second.bytes.size();
        *type = found->second.type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return found->second.bytes.data();
    };
    // The cast is only for the handle's void pointer; retrieve makes it const again and just
    // reads.
    return interface->restore (lilv_instance_get_handle (instance), retrieve,
                               const_cast<std::unordered_map<LV2_URID, Lv2StateValue>*> (&properties), 0, features.data());
}
