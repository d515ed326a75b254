#include "platform/KaXEventWaker.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <dlfcn.h>

namespace
{
// libX11 is reached at run time, as JUCE itself does, so the plug-in links nothing new.
template <typename Fn>
Fn x11Symbol (const char* name)
{
    static void* const lib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    return lib != nullptr ? reinterpret_cast<Fn> (dlsym (lib, name)) : nullptr;
}
} // namespace

KaXEventWaker::KaXEventWaker (juce::Component& c)
    : owner (c)
{
    startTimer (checkIntervalMs);
}

KaXEventWaker::~KaXEventWaker()
{
    stopTimer();
    closeConnection();
}

void KaXEventWaker::check()
{
    auto* top = owner.getTopLevelComponent();
    if (!owner.isShowing() || top->getPeer() == nullptr)
    {
        shown.clear();
        wakesLeft = 0;
        closeConnection();
        return;
    }

    now.clear();
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != top && window->isVisible())
            now.push_back (window);

    for (const auto* was : shown)
        if (std::find (now.begin(), now.end(), was) == now.end())
            wakesLeft = wakesAfterClosing;
    std::swap (shown, now);

    if (wakesLeft > 0)
    {
        wake (*top);
        if (--wakesLeft == 0)
            closeConnection();
    }
}

void KaXEventWaker::wake (juce::Component& top)
{
    const auto sendEvent = x11Symbol<Status (*) (Display*, Window, Bool, long, XEvent*)> ("XSendEvent");
    const auto flush = x11Symbol<int (*) (Display*)> ("XFlush");
    if (display == nullptr)
    {
        const auto open = x11Symbol<Display* (*) (const char*)> ("XOpenDisplay");
        const auto internAtom = x11Symbol<Atom (*) (Display*, const char*, Bool)> ("XInternAtom");
        if (open == nullptr || internAtom == nullptr || sendEvent == nullptr || flush == nullptr || (display = open (nullptr)) == nullptr)
            return;
        wakeAtom = internAtom (static_cast<Display*> (display), "KA_TRIVEX_WAKE", False);
    }

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window) top.getPeer()->getNativeHandle();
    event.xclient.message_type = wakeAtom;
    event.xclient.format = 32;
    sendEvent (static_cast<Display*> (display), event.xclient.window, False, NoEventMask, &event);
    flush (static_cast<Display*> (display));
}

void KaXEventWaker::closeConnection()
{
    if (display == nullptr)
        return;
    if (const auto close = x11Symbol<int (*) (Display*)> ("XCloseDisplay"))
        close (static_cast<Display*> (display));
    display = nullptr;
}
