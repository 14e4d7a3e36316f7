// Loads the built CLAP module as a CLAP host does and checks what the host sees,
// side by side with the VST3 module built from the same shared code: the entry, the
// factory and the descriptor, the audio ports, the twelve parameters (names, ranges,
// defaults, value texts), the saved state carried from either module to the other,
// and renders that must agree to the bit.
//
//   velunor_clap_checks <Velunor.clap> <Velunor.vst3>

#include "CheckRunner.h"
#include "ClapInstance.h"
#include "ClapModule.h"
#include "ClapParameterValues.h"
#include "HashedParameterId.h"
#include "RenderScenes.h"
#include "StateBlocks.h"
#include "TestSignal.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
// Used both to create each CLAP instance here and as the ID the descriptor has to carry.
const char* const pluginId = "com.ostrelle.velunor";

// The module's own platform; hosts embed the editor through that window system only.
#if defined(_WIN32)
const char* const ownWindowApi = CLAP_WINDOW_API_WIN32;
#else
const char* const ownWindowApi = CLAP_WINDOW_API_X11;
#endif

// What it takes to make a `Vst3Instance`. The factory is only borrowed: `main` obtains it, fills
// in the class ID before the first instance is made, and releases the factory after the last
// check.
struct Vst3Side
{
    IPluginFactory& factory;
    TUID audioModule;
};

std::string vst3Text (Vst3Instance& instance, Vst::ParamID id, double position)
{
    // Zeroed, so the text is empty and still terminated if the controller writes nothing.
    Vst::String128 text {};
    instance.controller->getParamStringByValue (id, position, text);
    return toAscii (text);
}

// The value text a VST3 host shows: the value, and the unit beside it.
std::string vst3Shown (Vst3Instance& instance, const Vst::ParameterInfo& info, double position)
{
    const auto units = toAscii (info.units);
    return vst3Text (instance, info.id, position) + (units.empty() ? "" : " " + units);
}

// The controller hears of changes made on the audio thread through the host's message
// loop, which this host does not run; a component state hands them over directly.
void syncController (Vst3Instance& instance)
{
    // The state comes from the instance itself, so the controller ends up with the values the last
    // processed block left behind. Without this, `getParamNormalized` could still answer with
    // older ones.
    MemoryStream state (instance.saveState());
    instance.controller->setComponentState (&state);
}

// Needs a loaded module, since the factory pointer is used without a test. If the descriptor is
// missing, the remaining checks are skipped, those for unknown IDs included.
void checkEntryAndFactory (CheckRunner& checks, const ClapModule& module, ClapHost& host)
{
    const auto& factory = *module.factory;
    checks.equal (factory.get_plugin_count (&factory), 1u, "the factory offers one plug-in");
    const auto* descriptor = factory.get_plugin_descriptor (&factory, 0);
    checks.check (descriptor != nullptr, "the plug-in has a descriptor");
    if (descriptor == nullptr)
        return;

    checks.check (clap_version_is_compatible (descriptor->clap_version), "the descriptor's CLAP version is one hosts speak");
    checks.equal (std::string (descriptor->id), std::string (pluginId), "plug-in ID");
    checks.equal (std::string (descriptor->name), std::string ("Velunor"), "plug-in name");
    checks.equal (std::string (descriptor->vendor), std::string ("Ostrelle"), "vendor");
    checks.equal (std::string (descriptor->version), std::string (VELUNOR_VERSION), "version");

    std::vector<std::string> features;
    // The list ends with a null pointer. A list that is null itself counts as empty and fails the
    // comparison below.
    for (auto* const* feature = descriptor->features; feature != nullptr && *feature != nullptr; ++feature)
        features.emplace_back (*feature);
    // Compares vectors, so the order of the features matters and an extra one fails too.
    checks.check (features == std::vector<std::string> { "audio-effect", "reverb", "stereo" },
                  "features are audio-effect, reverb and stereo");

    checks.check (module.entry->get_factory ("com.ostrelle.no-such-factory") == nullptr, "no factory for an unknown ID");
    checks.check (factory.create_plugin (&factory, host.get(), "com.ostrelle.no-such-plugin") == nullptr,
                  "no plug-in for an unknown ID");
}

// Needs an instance that passed `isValid`, because the audio ports extension is used untested. No
// parameter is changed and the instance is left stopped, so `checkParameters` can still look for
// defaults in it afterwards.
void checkPorts (CheckRunner& checks, ClapInstance& instance)
{
    const auto* ports = instance.audioPorts;
    checks.equal (ports->count (instance.plugin, true), 1u, "one audio input port");
    checks.equal (ports->count (instance.plugin, false), 1u, "one audio output port");

    for (const auto isInput : { true, false })
    {
        const std::string what = isInput ? "the input port" : "the output port";
        // Zeroed, so a failed `get` leaves an empty name and no channels, and the checks below
        // fail on defined values.
        clap_audio_port_info info {};
        checks.check (ports->get (instance.plugin, 0, isInput, &info), what + " is described");
        checks.equal (std::string (info.name), std::string (isInput ? "Input" : "Output"), what + "'s name");
        checks.equal (info.channel_count, 2u, what + " has two channels");
        checks.check (info.port_type != nullptr && std::strcmp (info.port_type, CLAP_PORT_STEREO) == 0, what + " is stereo");
        checks.check ((info.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0, what + " is the main port");
        checks.check ((info.flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS) == 0, what + " takes 32-bit samples");
    }

    // A plug-in that lacks this extension altogether passes as well; only one that offers it has
    // to report zero ports in both directions.
    if (const auto* notes = static_cast<const clap_plugin_note_ports*> (instance.plugin->get_extension (instance.plugin, CLAP_EXT_NOTE_PORTS)))
        checks.check (notes->count (instance.plugin, true) == 0 && notes->count (instance.plugin, false) == 0,
                      "no note ports: an effect without MIDI");

    const auto* latency = static_cast<const clap_plugin_latency*> (instance.plugin->get_extension (instance.plugin, CLAP_EXT_LATENCY));
    const auto* tail = static_cast<const clap_plugin_tail*> (instance.plugin->get_extension (instance.plugin, CLAP_EXT_TAIL));
    checks.check (latency != nullptr && tail != nullptr, "latency and tail are reported");
    if (latency == nullptr || tail == nullptr)
        return;

    // The tail is counted in samples, so two rates show that it follows the rate: 8 seconds are
    // 352800 samples at 44100 Hz and 768000 at 96000 Hz. Both numbers are asked for while the
    // plug-in is active.
    for (const auto rate : { 44100.0, 96000.0 })
    {
        checks.check (instance.startProcessing (rate, 512), "activates at " + std::to_string (rate) + " Hz");
        checks.equal (latency->get (instance.plugin), 0u, "no latency");
        checks.equal (tail->get (instance.plugin), static_cast<std::uint32_t> (8 * rate), "an 8-second tail");
        instance.stopProcessing();
    }

    const auto* gui = static_cast<const clap_plugin_gui*> (instance.plugin->get_extension (instance.plugin, CLAP_EXT_GUI));
    checks.check (gui != nullptr, "the plug-in has an editor");
    if (gui == nullptr)
        return;
    for (const auto* api : { CLAP_WINDOW_API_WIN32, CLAP_WINDOW_API_X11, CLAP_WINDOW_API_COCOA, CLAP_WINDOW_API_WAYLAND })
    {
        // The expected answer as well as part of the message: exactly one of the four window
        // systems should embed the editor, and none should float it.
        const auto own = std::strcmp (api, ownWindowApi) == 0;
        checks.equal (gui->is_api_supported (instance.plugin, api, false), own,
                      std::string ("the editor ") + (own ? "embeds through " : "does not offer ") + api);
        checks.check (! gui->is_api_supported (instance.plugin, api, true), std::string ("no floating editor through ") + api);
    }
}

// Compares the two modules parameter by parameter, with the VST3 module as the reference. The same
// index picks the entry in the ID list, the CLAP list and the VST3 list, so the order is checked
// too. The instances must be untouched, since their current values are compared with the defaults.
void checkParameters (CheckRunner& checks, ClapInstance& clap, Vst3Instance& vst3)
{
    const auto infos = clap.parameterInfos();
    const auto count = std::size (render::parameterIds);
    checks.equal (infos.size(), count, "twelve parameters");
    checks.equal (static_cast<std::size_t> (vst3.controller->getParameterCount()), count + 1,
                  "the VST3 module shows the same twelve and its bypass");
    // The loop below uses one index for all the lists, so a different length would read past an
    // end.
    if (infos.size() != count)
        return;

    for (std::size_t index = 0; index < count; ++index)
    {
        // Two scales meet here. The VST3 side works with positions from 0 to 1, the CLAP side with
        // values from 0 to the number of steps, or to 1 where there are no steps. `clapValueAt`
        // takes a position to the CLAP value, so each comparison is made on the CLAP scale.
        const auto& info = infos[index];
        Vst::ParameterInfo vst3Info {};
        vst3.controller->getParameterInfo (static_cast<int32> (index), vst3Info);
        const std::string identifier = render::parameterIds[index];
        const auto where = identifier + ": ";

        checks.equal (info.id, clapParameterId (identifier), where + "ID is the hash of the string ID");
        checks.equal (vst3Info.id, hashedParameterId (identifier), where + "the VST3 module lists it at the same place");
        checks.equal (std::string (info.name), toAscii (vst3Info.title), where + "name as the VST3 module shows it");
        checks.equal (std::string (info.module), std::string(), where + "in no group");

        const auto steps = vst3Info.stepCount;
        checks.equal (isStepped (info), steps > 0, where + "stepped exactly when the VST3 module steps it");
        checks.equal (info.min_value, 0.0, where + "minimum");
        // A parameter with 3 steps has four settings and runs from 0 to 3 in CLAP.
        checks.equal (info.max_value, steps > 0 ? double (steps) : 1.0, where + "maximum: 1, or its number of steps");
        checks.equal (info.default_value, clapValueAt (info, vst3Info.defaultNormalizedValue), where + "default as in the VST3 module");
        checks.equal ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0, (vst3Info.flags & Vst::ParameterInfo::kCanAutomate) != 0,
                      where + "automatable as in the VST3 module");
        // Masks out the two flags that were compared above; whatever bit is left over is one the
        // plug-in should not set.
        checks.equal (info.flags & ~clap_param_info_flags (CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_AUTOMATABLE), 0u,
                      where + "no other flags (not hidden, read-only, bypass or modulatable)");
        checks.check (clap.value (info.id) == info.default_value, where + "a new instance holds the default");

        // The texts a host shows for values across the range, and reads back.
        std::vector<double> positions;
        // A stepped parameter is tried at every setting: 3 steps give the positions 0, 1/3, 2/3
        // and 1.
        if (steps > 0)
            for (int32 step = 0; step <= steps; ++step)
                positions.push_back (double (step) / steps);
        else
        {
            for (int i = 0; i <= 64; ++i)
                positions.push_back (i / 64.0);
            // Added to the 65 even positions: values close to both ends and between the even ones,
            // where rounding in the text shows, and the default itself.
            positions.insert (positions.end(), { 0.0005, 0.001, 0.1234, 0.3762, 0.6667, 0.999, vst3Info.defaultNormalizedValue });
        }

        // Each position goes through three stages: value to text in both modules, that text back
        // to a value in both, and the value read back to text once more.
        for (const auto position : positions)
        {
            const auto value = clapValueAt (info, position);
            const auto shown = vst3Shown (vst3, vst3Info, position);
            const auto text = clap.valueToText (info.id, value);
            const auto at = where + "value " + std::to_string (value);
            // `text` is an optional, and an empty one never equals a string, so a refused
            // conversion fails here and appears as "<refused>".
            checks.check (text == shown, at + " reads \"" + shown + "\" as in the VST3 module, not \"" + text.value_or ("<refused>") + "\"");

            // Zeroed and filled up to 127 characters at most, so the last element always ends the
            // text. Widening character by character is enough as `shown` went through `toAscii`.
            Vst::String128 wide {};
            for (std::size_t i = 0; i < shown.size() && i + 1 < 128; ++i)
                wide[i] = static_cast<Vst::TChar> (shown[i]);
            // Starts outside the range from 0 to 1, so a call that writes nothing is not mistaken
            // for a text read as 0.
            Vst::ParamValue vst3Position = -1.0;
            vst3.controller->getParamValueByString (vst3Info.id, wide, vst3Position);
            const auto read = clap.textToValue (info.id, shown);
            checks.check (read.has_value() && *read == clapValueAt (info, vst3Position),
                          at + ": the text \"" + shown + "\" reads back as in the VST3 module");
            // The value read back may differ from the one first shown, since a text can be
            // rounded. What has to hold is that showing it again gives the same text, or a host's
            // text field would drift each time it is confirmed.
            checks.check (read.has_value() && clap.valueToText (info.id, *read) == shown, at + ": the text read back shows the same");
        }

        // A host with little room gets the start of the text, ended within that room.
        const auto full = clap.valueToText (info.id, info.default_value).value_or ("");
        // Four bytes are three characters and the terminator. If the full text were "12.5 %", then
        // "12." would pass, while four characters or a text that starts elsewhere would not.
        const auto shortText = clap.valueToText (info.id, info.default_value, 4);
        checks.check (shortText.has_value() && shortText->size() <= 3 && full.rfind (*shortText, 0) == 0,
                      where + "a text cut to a 4-byte buffer is the start of the text, ended within the buffer");
    }
}

// The values each module holds after the same settings reached both.
void checkValuesAfterChanges (CheckRunner& checks, ClapInstance& clap, Vst3Instance& vst3, const render::Scene& scene)
{
    // The caller passes fresh instances and goes on to compare their saved states, so this
    // function both checks the values and brings the two modules to the scene's settings.
    const auto infos = clap.parameterInfos();
    InputEvents events;
    ParameterChanges changes;
    for (std::size_t index = 0; index < infos.size(); ++index)
    {
        // One position, sent twice: as a plain value in a CLAP event and unchanged as a VST3
        // parameter change.
        events.setParameter (infos[index].id, clapValueAt (infos[index], scene.positions[index]));
        changes.set (hashedParameterId (render::parameterIds[index]), scene.positions[index]);
    }

    // One short block is enough, as it only carries the changes to the processors. The audio is
    // not looked at, so it does not matter that the second module gets the buffers the first one
    // has worked on.
    std::vector<float> left (64), right (64);
    clap.startProcessing (48000.0, 64);
    clap.process (left, right, &events);
    clap.stopProcessing();
    vst3.startProcessing (48000.0, 64);
    vst3.process (left, right, &changes);
    vst3.stopProcessing();
    // Has to come after the block was processed and before the loop below reads the controller.
    syncController (vst3);

    for (std::size_t index = 0; index < infos.size(); ++index)
    {
        const auto vst3Position = vst3.controller->getParamNormalized (hashedParameterId (render::parameterIds[index]));
        // Compared exactly, without a tolerance: a value that is off by one rounding step would
        // also change the saved bytes.
        checks.check (clap.value (infos[index].id) == clapValueAt (infos[index], vst3Position),
                      std::string (render::parameterIds[index]) + " holds the value the VST3 module holds after the same change");
    }
}

// First compares untouched instances, then runs every render scene through three transfers: CLAP
// to VST3, VST3 to CLAP, and CLAP to itself. Each transfer loads into a new instance, so a value
// that is not restored stays at its default and shows up wherever the scene sets something else.
void checkStateAcrossFormats (CheckRunner& checks, const ClapModule& module, ClapHost& host, const Vst3Side& vst3Module)
{
    {
        ClapInstance clap (module, host, pluginId);
        Vst3Instance vst3 (vst3Module.factory, vst3Module.audioModule);
        const auto clapState = clap.saveState();
        // `processorStateOf` reduces the VST3 state to the processor's part, as the CLAP module
        // saves nothing beyond that.
        checks.check (clapState.has_value() && *clapState == processorStateOf (vst3.saveState()),
                      "a new instance saves the very bytes of the VST3 module's processor state");
    }

    for (const auto& scene : render::scenes)
    {
        const auto where = std::string (" (") + scene.name + ")";
        ClapInstance clap (module, host, pluginId);
        Vst3Instance vst3 (vst3Module.factory, vst3Module.audioModule);
        checkValuesAfterChanges (checks, clap, vst3, scene);

        // A refused save becomes an empty state, which the next check rejects by itself, so two
        // empty states cannot pass as equal.
        const auto clapState = clap.saveState().value_or (std::vector<char> {});
        const auto vst3State = vst3.saveState();
        checks.check (! clapState.empty() && clapState == processorStateOf (vst3State),
                      "the same settings save the same bytes in both modules" + where);

        // CLAP to VST3: the VST3 module restores the state and saves it again as its own.
        Vst3Instance intoVst3 (vst3Module.factory, vst3Module.audioModule);
        // These bytes come without the framework's trailer, so the VST3 module also has to accept
        // a state that ends after the processor's part.
        checks.check (intoVst3.restoreState (clapState), "the VST3 module restores the CLAP module's state" + where);
        checks.check (processorStateOf (intoVst3.saveState()) == clapState, "the VST3 module holds the CLAP module's values" + where);

        // VST3 to CLAP: the host's whole VST3 state, the framework's trailer included.
        ClapInstance intoClap (module, host, pluginId);
        // Here the trailer is passed along. The module has to load the state in spite of it and
        // leave it out when saving, which is why the next check compares with the processor's part
        // only.
        checks.check (intoClap.loadState (vst3State), "the CLAP module restores the VST3 module's state" + where);
        checks.check (intoClap.saveState() == processorStateOf (vst3State), "the CLAP module holds the VST3 module's values" + where);
        for (const auto& info : intoClap.parameterInfos())
            checks.check (intoClap.value (info.id) == clap.value (info.id),
                          std::string ("value of ") + info.name + " carried from VST3 to CLAP" + where);

        // And the CLAP module's own round trip.
        ClapInstance again (module, host, pluginId);
        // The load comes first in the condition: a module that refused the state would otherwise
        // be asked to save whatever it held before.
        checks.check (again.loadState (clapState) && again.saveState() == clapState, "the CLAP state restores as saved" + where);
    }
}

using Interleaved = std::vector<float>;

// Adds the frames as left, right, left, right, so frame n has its left sample at 2n and its right
// one at 2n + 1. Both channels must have the same length.
void append (Interleaved& output, const std::vector<float>& left, const std::vector<float>& right)
{
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        output.push_back (left[i]);
        output.push_back (right[i]);
    }
}

// Block lengths for a render: fixed, or a cycle of uneven lengths.
std::size_t blockLength (std::size_t blockIndex, bool uneven)
{
    // No length exceeds the 512 frames the instances are started with. The single frame and the
    // odd lengths show whether a result depends on where the blocks are cut.
    constexpr std::size_t cycle[] = { 256, 1, 37, 512, 100, 3, 333 };
    return uneven ? cycle[blockIndex % std::size (cycle)] : render::blockSize;
}

// The render scenes through a module: processBlock gets each block, and the scene
// whose first block it is.
template <typename ProcessBlock>
Interleaved renderScenes (bool uneven, ProcessBlock&& processBlock)
{
    // One continuous signal for all scenes, and the same for each call, so two renders differ only
    // through what `processBlock` does.
    const auto input = makeTestSignal (render::framesPerScene * render::sceneCount, render::framesPerScene / 3);
    Interleaved output;
    std::size_t scene = 0;
    for (std::size_t start = 0, blockIndex = 0; start < input.left.size(); ++blockIndex)
    {
        const auto sceneStart = scene * render::framesPerScene;
        // True for one block per scene, the one that carries the settings.
        const bool first = start == sceneStart;
        // The shortest of three lengths: the one asked for, the rest of the input and the rest of
        // the scene. No block therefore reaches across two scenes, and new settings arrive at the
        // first frame of a block. With 100 frames left in the scene, a block of 512 is cut to 100.
        const auto length = std::min ({ blockLength (blockIndex, uneven), input.left.size() - start,
                                        sceneStart + render::framesPerScene - start });
        // Copies, because `processBlock` overwrites them with its output, which is then appended.
        std::vector<float> left (input.left.begin() + long (start), input.left.begin() + long (start + length));
        std::vector<float> right (input.right.begin() + long (start), input.right.begin() + long (start + length));
        // An empty result stands for a failed render, so callers have to test for it before they
        // compare.
        if (! processBlock (left, right, first ? &render::scenes[scene] : nullptr))
            return {};
        append (output, left, right);
        start += length;
        if (start == sceneStart + render::framesPerScene)
            ++scene;
    }
    return output;
}

// One instance runs through all the scenes without a restart, so the tail of a scene sounds on
// into the next, and the settings change while audio is running.
Interleaved renderVst3 (const Vst3Side& side, bool uneven)
{
    Vst3Instance instance (side.factory, side.audioModule);
    if (! instance.startProcessing (render::sampleRate, 512))
        return {};
    return renderScenes (uneven, [&] (auto& left, auto& right, const render::Scene* scene)
    {
        ParameterChanges changes;
        // Without a scene the loop does not run and the block goes out with an empty list of
        // changes, which leaves the settings as they are.
        for (std::size_t i = 0; scene != nullptr && i < std::size (render::parameterIds); ++i)
            changes.set (hashedParameterId (render::parameterIds[i]), scene->positions[i]);
        return instance.process (left, right, &changes);
    });
}

// The two ways a scene's settings reach the CLAP module: as parameter events in the scene's first
// block, with the instance running on, or as a saved state loaded between two activations.
enum class ClapSettings { byEvents, byState };

Interleaved renderClap (const ClapModule& module, ClapHost& host, bool uneven, ClapSettings settings)
{
    ClapInstance instance (module, host, pluginId);
    if (! instance.startProcessing (render::sampleRate, 512))
        return {};
    // Read once for the whole render. The size test keeps the indexing of `scene.positions` within
    // the twelve entries the scenes have.
    const auto infos = instance.parameterInfos();
    if (infos.size() != std::size (render::parameterIds))
        return {};

    // Each scene's state, saved by another instance set to it.
    std::vector<std::vector<char>> states;
    for (const auto& scene : render::scenes)
    {
        // Settings sent as events need no states, so the list stays empty in that case.
        if (settings != ClapSettings::byState)
            break;
        ClapInstance donor (module, host, pluginId);
        InputEvents events;
        for (std::size_t i = 0; i < infos.size(); ++i)
            events.setParameter (infos[i].id, clapValueAt (infos[i], scene.positions[i]));
        // Hands the events over without processing audio. The donor is never activated, so its
        // state holds the settings alone.
        donor.flush (events);
        states.push_back (donor.saveState().value_or (std::vector<char> {}));
    }

    return renderScenes (uneven, [&] (auto& left, auto& right, const render::Scene* scene)
    {
        InputEvents events;
        if (scene != nullptr && settings == ClapSettings::byEvents)
            for (std::size_t i = 0; i < infos.size(); ++i)
                events.setParameter (infos[i].id, clapValueAt (infos[i], scene->positions[i]));
        // Stop, load, start, in this order and for each scene, the first included. The block that
        // follows carries no events, so its settings come from the state alone.
        if (scene != nullptr && settings == ClapSettings::byState)
        {
            // A host restores a state with the plug-in deactivated, which silences the
            // tail just as the VST3 module's restart below does.
            instance.stopProcessing();
            // The distance between the pointers is the scene's index, and `states` was filled in
            // the same order.
            if (! instance.loadState (states[std::size_t (scene - render::scenes)])
                || ! instance.startProcessing (render::sampleRate, 512))
                return false;
        }
        return instance.process (left, right, &events);
    });
}

// Compares the modules in two ways: with running changes, once in even and once in uneven blocks,
// and with states restored between activations. Each way needs its own VST3 reference, because the
// first lets tails ring across scenes and the second cuts them.
void checkRendersMatch (CheckRunner& checks, const ClapModule& module, ClapHost& host, const Vst3Side& vst3)
{
    for (const auto uneven : { false, true })
    {
        const std::string blocks = uneven ? "uneven blocks" : "blocks of 256";
        const auto reference = renderVst3 (vst3, uneven);
        checks.check (! reference.empty(), "the VST3 module renders the scenes in " + blocks);

        const auto clap = renderClap (module, host, uneven, ClapSettings::byEvents);
        // The sizes are compared first so that `memcmp` stays within both renders. Comparing bytes
        // is stricter than comparing floats: 0.0 and -0.0 count as different.
        checks.check (clap.size() == reference.size() && std::memcmp (clap.data(), reference.data(), clap.size() * sizeof (float)) == 0,
                      "the CLAP module renders the scenes to the bit as the VST3 module does, in " + blocks);
        if (clap.size() == reference.size())
        {
            const auto mismatch = std::mismatch (clap.begin(), clap.end(), reference.begin());
            // The position counts interleaved samples: 7 is the right channel of frame 3. This
            // compares by value, so a difference in the sign of a zero is not printed here.
            if (mismatch.first != clap.end())
                std::printf ("  first difference at sample %ld: %.9g against %.9g\n",
                             long (mismatch.first - clap.begin()), double (*mismatch.first), double (*mismatch.second));
        }
    }

    // The same settings restored from a state: each scene starts from silence, so the
    // VST3 render is made the same way, a new activation per scene.
    Vst3Instance reference (vst3.factory, vst3.audioModule);
    const auto viaVst3 = renderScenes (false, [&] (auto& left, auto& right, const render::Scene* scene)
    {
        ParameterChanges changes;
        if (scene != nullptr)
        {
            // Stopping and starting again drops the tail of the scene before, to match the
            // reactivation in `renderClap`. All twelve values are then sent anew with the first
            // block.
            reference.stopProcessing();
            reference.startProcessing (render::sampleRate, 512);
            for (std::size_t i = 0; i < std::size (render::parameterIds); ++i)
                changes.set (hashedParameterId (render::parameterIds[i]), scene->positions[i]);
        }
        return reference.process (left, right, &changes);
    });
    const auto viaState = renderClap (module, host, false, ClapSettings::byState);
    // Two failed renders would both be empty and so equal, hence the test for an empty one first.
    checks.check (! viaState.empty() && viaState == viaVst3, "settings restored from CLAP states render as the VST3 module renders them");
}
} // namespace

// Expects the paths of both modules and returns 2 when they are not given. Otherwise the result of
// `finish` is the exit code. Nothing further is tried unless both modules have loaded, since every
// later check needs the two of them.
int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::printf ("usage: %s <Velunor.clap> <Velunor.vst3>\n", argv[0]);
        return 2;
    }
    std::setvbuf (stdout, nullptr, _IOLBF, 0);

    CheckRunner checks;
    // Declared before the modules, so it is destroyed after them and outlives every instance made
    // with it. It also collects what the plug-in logs during all the checks.
    ClapHost host;
    const ClapModule module (argv[1]);
    checks.check (module.isLoaded(), "the CLAP module loads: " + module.error());
    const Vst3Module vst3Module (Vst3Module::libraryInBundle (argv[2]));
    checks.check (vst3Module.isLoaded(), "the VST3 module loads: " + vst3Module.error());
    // Asked for only when the library has loaded; a null factory ends the run just below, with the
    // failed checks reported.
    auto* vst3Factory = vst3Module.isLoaded() ? vst3Module.createFactory() : nullptr;
    if (! module.isLoaded() || vst3Factory == nullptr)
        return checks.finish();

    // The class ID starts as zeros and is filled in by the next call, which therefore has to come
    // before any `Vst3Instance`.
    Vst3Side vst3 { *vst3Factory, {} };
    Vst3Module::findAudioModuleClass (*vst3Factory, vst3.audioModule);

    checkEntryAndFactory (checks, module, host);
    {
        ClapInstance instance (module, host, pluginId);
        checks.check (instance.isValid(), "an instance is made and offers audio ports, parameters and state");
        if (! instance.isValid())
            return checks.finish();
        // The ports come first because they leave the parameters alone; the parameter checks then
        // still see an instance with its defaults. Both instances are gone when this block ends,
        // before the state checks make their own.
        checkPorts (checks, instance);
        Vst3Instance vst3Instance (vst3.factory, vst3.audioModule);
        checkParameters (checks, instance, vst3Instance);
    }
    checkStateAcrossFormats (checks, module, host, vst3);
    checkRendersMatch (checks, module, host, vst3);

    // Stands after all the other checks so that messages from every instance are counted, and
    // prints them before the check so that a failure comes with its cause.
    for (const auto& message : host.messages)
        std::printf ("the plug-in logged: %s\n", message.c_str());
    checks.check (host.messages.empty(), "the plug-in found nothing to complain about in this host");

    // The last use of the factory. The instances are gone by now and the library is still loaded,
    // as `vst3Module` lives until `main` returns.
    vst3Factory->release();
    return checks.finish();
}
