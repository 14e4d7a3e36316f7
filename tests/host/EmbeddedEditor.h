#pragma once

// The plug-in's editor opened in an X11 window of the test host's own, as a Linux
// host opens it, in a plug frame that offers the host's run loop: a plug-in that
// takes its run loop from the frame then does its deferred work in that loop, on
// the host's thread. Needs a display (xvfb-run).

#include "HostEventLoop.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <string>

#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class EmbeddedEditor : public Steinberg::IPlugFrame
{
public:
    // What a Linux host does before it loads plug-ins: makes Xlib safe for threads and
    // installs an X error handler that reports errors and carries on (the framework
    // leaves errors in a plug-in to the host, and Xlib's own handler ends the process).
    static void prepareProcess();

    EmbeddedEditor (Steinberg::Vst::IEditController& controller, HostEventLoop& loop);
    ~EmbeddedEditor();

    EmbeddedEditor (const EmbeddedEditor&) = delete;
    EmbeddedEditor& operator= (const EmbeddedEditor&) = delete;

    bool isOpen() const { return view != nullptr; }
    const std::string& error() const { return openError; }

    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* resized, Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** obj) override;
    VELUNOR_HOST_REFCOUNT

private:
    HostEventLoop& runLoop;
    void* display = nullptr;     // Display*
    unsigned long window = 0;    // Window
    Steinberg::IPlugView* view = nullptr;
    std::string openError;
};

#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#endif
