// Drives the built module as a host that holds a lock while it calls into the
// plug-in: restoring a state, loading a preset, setting parameters. Its component
// handler records every call the plug-in makes to it; a call that comes from inside
// one of the host's own calls, on the same thread, would wait on the host's lock for
// ever (as Ardour 7.3 did when it loaded a preset). What the plug-in defers must
// still reach the host afterwards, from the host's event loop.
//
//   velunor_host_reentry_checks Velunor.vst3 RELEASE_STATE [--preset FILE] [--editor-run-loop]
//
// RELEASE_STATE is a state saved by a release (tests/host/states); --preset names a
// factory preset file to load as a host loads it. On Linux a plug-in given no run
// loop does its deferred work on a thread of its own; with --editor-run-loop the
// checks open the plug-in's editor in a window of their own, in a frame that offers
// the host's run loop (a display is needed), and run that loop: the deferred work
// then comes on the host's thread. On Windows it waits in the host thread's message
// queue, which the checks dispatch.

#include "CheckRunner.h"
#include "HostEventLoop.h"
#include "RecordingComponentHandler.h"
#include "ReleaseState.h"
#include "Vst3ClassIds.h"
#include "Vst3Instance.h"
#include "Vst3Module.h"

#if VELUNOR_READS_PRESET_FILES
 #include "Vst3PresetFormat.h"
#endif
#if defined(__linux__)
 #include "EmbeddedEditor.h"
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>

using namespace Steinberg;
using namespace std::chrono_literals;
using Call = RecordingComponentHandler::Call;

namespace
{
// Long enough for a plug-in's own thread on a busy machine; the loop returns as
// soon as the notification is there.
constexpr auto deliveryTimeout = 20s;

std::string describe (const Call& call)
{
    return call.name + (call.duringHostCall.empty() ? std::string() : " from inside " + call.duringHostCall);
}

class HostChecks
{
public:
    HostChecks (CheckRunner& checksIn, IPluginFactory& factoryIn, const TUID classId, bool deliveredOnHostThreadIn)
        : checks (checksIn), factory (factoryIn), deliveredOnHostThread (deliveredOnHostThreadIn)
    {
        std::copy (classId, classId + sizeof (TUID), componentClassId);
        instance = std::make_unique<Vst3Instance> (factory, componentClassId);
        if (instance->isValid())
            instance->controller->setComponentHandler (&handler);
    }

    ~HostChecks()
    {
        if (instance != nullptr && instance->controller != nullptr)
            instance->controller->setComponentHandler (nullptr);
    }

    bool isValid() const { return instance->isValid(); }
    Vst3Instance& plugin() { return *instance; }
    HostEventLoop& eventLoop() { return loop; }

    // Hands a component state over as a host restoring a project or loading a
    // preset does: to the component, then to the controller.
    void restore (const std::vector<char>& state, const std::string& what)
    {
        handler.clear();
        {
            const RecordingComponentHandler::HostCall call ("IComponent::setState");
            MemoryStream stream (state);
            checks.equal (instance->component->setState (&stream), kResultTrue, what + ": the component takes the state");
        }
        {
            const RecordingComponentHandler::HostCall call ("IEditController::setComponentState");
            // The controller keeps no state of its own, and may say so in its answer.
            MemoryStream stream (state);
            instance->controller->setComponentState (&stream);
        }

        // The host learns of the new values afterwards, from its event loop.
        const auto heard = loop.runUntil ([this] { return (handler.restartFlags() & Vst::kParamValuesChanged) != 0; },
                                          deliveryTimeout);
        checks.check (heard, what + ": the host hears of the new values afterwards");
        checkDeliveryThread (what);
        checkNoCallsFromInside (what);
        checkControllerMatches (state, what);
    }

    // Sets every parameter from the host's side, as automation read by the editor
    // controller or a host's generic controls do.
    void setEveryParameter()
    {
        handler.clear();
        std::map<Vst::ParamID, double> targets;
        for (int32 index = 0; index < instance->controller->getParameterCount(); ++index)
        {
            Vst::ParameterInfo info {};
            instance->controller->getParameterInfo (index, info);
            // Ends of the range: exact for the switches and the character list too.
            const auto target = info.defaultNormalizedValue < 0.5 ? 1.0 : 0.0;
            targets[info.id] = target;

            const RecordingComponentHandler::HostCall call ("IEditController::setParamNormalized");
            instance->controller->setParamNormalized (info.id, target);
        }

        // Anything deferred has its turn; a host does not hear its own changes back.
        loop.runFor (300ms);
        checkNoCallsFromInside ("setting parameters");
        for (const auto& call : handler.calls())
            checks.check (call.name != "performEdit",
                          "setting parameters: no change of the host's own comes back as an edit (parameter "
                              + std::to_string (call.id) + ")");

        // The processor has them: a state it saves restores them elsewhere.
        const auto saved = instance->saveState();
        Vst3Instance other (factory, componentClassId);
        checks.check (other.restoreState (saved), "setting parameters: the processor's state is restored elsewhere");
        for (const auto& [id, target] : targets)
            checks.check (std::abs (other.controller->getParamNormalized (id) - target) < 1e-6,
                          "setting parameters: the processor has parameter " + std::to_string (id));
    }

private:
    void checkNoCallsFromInside (const std::string& what)
    {
        const auto reentrant = handler.reentrantCalls();
        for (const auto& call : reentrant)
            std::printf ("%s: the plug-in called the host back: %s\n", what.c_str(), describe (call).c_str());
        checks.check (reentrant.empty(), what + ": no call back into the host from inside its calls");
    }

    void checkDeliveryThread (const std::string& what)
    {
        for (const auto& call : handler.calls())
            checks.equal (call.onHostThread, deliveredOnHostThread,
                          what + ": " + call.name + (deliveredOnHostThread ? " comes on the host's thread"
                                                                           : " comes on the plug-in's own thread"));
    }

    // The controller reports what a controller reports after a plain restore of the
    // same state, with no handler and no lock in the way.
    void checkControllerMatches (const std::vector<char>& state, const std::string& what)
    {
        Vst3Instance reference (factory, componentClassId);
        checks.check (reference.restoreState (state), what + ": the state restores in a plain host");
        for (int32 index = 0; index < reference.controller->getParameterCount(); ++index)
        {
            Vst::ParameterInfo info {};
            reference.controller->getParameterInfo (index, info);
            checks.check (std::abs (instance->controller->getParamNormalized (info.id)
                                    - reference.controller->getParamNormalized (info.id))
                              < 1e-9,
                          what + ": the controller has parameter " + std::to_string (info.id));
        }
    }

    CheckRunner& checks;
    IPluginFactory& factory;
    TUID componentClassId {};
    const bool deliveredOnHostThread;
    HostEventLoop loop;
    RecordingComponentHandler handler;
    std::unique_ptr<Vst3Instance> instance;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::printf ("usage: %s Velunor.vst3 RELEASE_STATE [--preset FILE] [--editor-run-loop]\n", argv[0]);
        return 2;
    }

    std::string presetPath;
    bool editorRunLoop = false;
    for (int i = 3; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--preset" && i + 1 < argc)
            presetPath = argv[++i];
        else if (option == "--editor-run-loop")
            editorRunLoop = true;
        else
        {
            std::printf ("unknown option %s\n", option.c_str());
            return 2;
        }
    }

#if defined(__linux__)
    if (editorRunLoop)
        EmbeddedEditor::prepareProcess();
#endif

    CheckRunner checks;
    const Vst3Module module (Vst3Module::libraryInBundle (argv[1]));
    checks.check (module.isLoaded(), "module loads: " + module.error());
    if (! module.isLoaded())
        return checks.finish();

    auto* factory = module.createFactory();
    TUID audioModule {};
    FUID (velunor::vst3::audioModuleClass.word1, velunor::vst3::audioModuleClass.word2,
          velunor::vst3::audioModuleClass.word3, velunor::vst3::audioModuleClass.word4).toTUID (audioModule);

#if defined(_WIN32)
    const bool deliveredOnHostThread = true;
#else
    const bool deliveredOnHostThread = editorRunLoop;
#endif
    {
        HostChecks host (checks, *factory, audioModule, deliveredOnHostThread);
        checks.check (host.isValid(), "an instance is created, with its controller");
        if (! host.isValid())
            return checks.finish();

#if defined(__linux__)
        std::unique_ptr<EmbeddedEditor> editor;
        if (editorRunLoop)
        {
            editor = std::make_unique<EmbeddedEditor> (*host.plugin().controller, host.eventLoop());
            checks.check (editor->isOpen(), "the editor opens in the host's window: " + editor->error());
            checks.check (host.eventLoop().isInUse(), "the plug-in takes the host's run loop from the editor's frame");
            if (! editor->isOpen())
                return checks.finish();
            host.eventLoop().runFor (200ms);
        }
#else
        if (editorRunLoop)
            std::printf ("--editor-run-loop is for Linux; this platform's host thread runs its message queue\n");
#endif

        const auto release = ReleaseState::read (argv[2]);
        checks.check (! release.state.empty(), std::string ("the release's state is read: ") + argv[2]);
        if (! release.state.empty())
            host.restore (release.state, "restoring a project's state");

        if (! presetPath.empty())
        {
#if VELUNOR_READS_PRESET_FILES
            const auto file = readWholeFile (presetPath);
            const auto preset = Vst3PresetFormat::read (Vst3PresetFormat::Bytes (file.begin(), file.end()));
            checks.check (preset.has_value(), "the factory preset is read: " + presetPath);
            if (preset)
                host.restore (std::vector<char> (preset->componentState.begin(), preset->componentState.end()),
                              "loading a factory preset");
#else
            checks.check (false, "this build reads no preset files");
#endif
        }

        host.setEveryParameter();

#if defined(__linux__)
        editor.reset();
#endif
    }

    factory->release();
    return checks.finish();
}
