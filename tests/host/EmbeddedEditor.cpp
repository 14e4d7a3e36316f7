/*
 * Hosts a plug-in view in a bare X11 window and acts as its plug frame. The constructor opens a
 * display connection, creates the view, sizes a window to it and attaches it; the destructor
 * undoes this in reverse. A failed step leaves a message in openError and a null view, which is
 * what isOpen() tests. While attached, the view calls back through resizeView and finds the host's
 * run loop through queryInterface.
 */
#include "EmbeddedEditor.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

using namespace Steinberg;

void EmbeddedEditor::prepareProcess()
{
    // Has to come before any other Xlib call in the process.
    XInitThreads();
    // Without a window manager the framework asks for window-manager properties that
    // do not exist (BadAtom), again and again: each kind of error is reported once.
    XSetErrorHandler ([] (Display*, XErrorEvent* error)
    {
        static std::set<std::pair<int, int>> reported;
        if (reported.insert ({ error->error_code, error->request_code }).second)
            std::fprintf (stderr, "X error %d (request %d) ignored\n", error->error_code, error->request_code);
        return 0;
    });
}

EmbeddedEditor::EmbeddedEditor (Vst::IEditController& controller, HostEventLoop& loop) : runLoop (loop)
{
    auto* x11 = XOpenDisplay (nullptr);
    if (x11 == nullptr)
    {
        openError = "no X display";
        return;
    }
    display = x11;

    view = controller.createView (Vst::ViewType::kEditor);
    // Returning early still leaves a constructed object, so the destructor closes the display.
    if (view == nullptr)
    {
        openError = "the controller creates no editor";
        return;
    }

    ViewRect size {};
    view->getSize (&size);
    // X11 refuses windows of zero width or height, hence the minimum of 1.
    window = XCreateSimpleWindow (x11, DefaultRootWindow (x11), 0, 0, static_cast<unsigned> (std::max (1, size.getWidth())),
                                  static_cast<unsigned> (std::max (1, size.getHeight())), 0, 0, 0);
    XMapWindow (x11, window);
    // Waits until the server has handled the requests, so the window exists before its ID is
    // handed to the view.
    XSync (x11, False);

    // Set before attaching, so that the view can already ask the frame for the run loop inside
    // attached().
    view->setFrame (this);
    if (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue
        || view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID) != kResultTrue)
    {
        openError = "the editor does not attach to an X11 window";
        view->setFrame (nullptr);
        view->release();
        // Keeps the destructor from calling removed() on a view that never attached.
        view = nullptr;
    }
}

EmbeddedEditor::~EmbeddedEditor()
{
    if (view != nullptr)
    {
        // The view leaves while its frame, run loop and parent window still exist; the window and
        // display go afterwards.
        view->removed();
        view->setFrame (nullptr);
        view->release();
    }

    auto* x11 = static_cast<Display*> (display);
    if (x11 != nullptr)
    {
        if (window != 0)
            XDestroyWindow (x11, window);
        XCloseDisplay (x11);
    }
}

tresult PLUGIN_API EmbeddedEditor::resizeView (IPlugView* resized, ViewRect* newSize)
{
    if (resized == nullptr || newSize == nullptr)
        return kInvalidArgument;
    // The window takes the new size first, then onSize tells the view, whose answer is returned.
    if (auto* x11 = static_cast<Display*> (display); x11 != nullptr && window != 0)
        XResizeWindow (x11, window, static_cast<unsigned> (std::max (1, newSize->getWidth())),
                       static_cast<unsigned> (std::max (1, newSize->getHeight())));
    return resized->onSize (newSize);
}

tresult PLUGIN_API EmbeddedEditor::queryInterface (const TUID queried, void** obj)
{
    if (FUnknownPrivate::iidEqual (queried, IPlugFrame_iid) || FUnknownPrivate::iidEqual (queried, FUnknown::iid))
    {
        addRef();
        *obj = static_cast<IPlugFrame*> (this);
        return kResultOk;
    }
    // The frame offers the host's run loop, as Linux hosts' frames do.
    if (FUnknownPrivate::iidEqual (queried, Linux::IRunLoop_iid))
        return runLoop.queryInterface (queried, obj);

    *obj = nullptr;
    return kNoInterface;
}
