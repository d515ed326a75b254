/*
 * A timer runs check every checkIntervalMs. Each check lists the visible desktop windows other
 * than the owner's top-level one. When a window from the last look is gone, it arms
 * wakesAfterClosing wakes, one per tick. wake opens a private X connection on first use, and
 * closeConnection drops it when the wakes run out, the owner hides, or the waker is destroyed.
 */
#include "platform/KaXEventWaker.h"

#include "platform/KaX11Library.h"

#include <X11/Xlib.h>
#include <algorithm>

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
    // Forgetting the windows here means one closed while hidden sets off no wakes later.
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

    // Any vanished window resets the count to 15, so wakes go on for 15 ticks, about 600 ms, after
    // the last close.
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
    const auto sendEvent = kax11::symbol<Status (*) (Display*, Window, Bool, long, XEvent*)> ("XSendEvent");
    const auto flush = kax11::symbol<int (*) (Display*)> ("XFlush");
    if (display == nullptr)
    {
        const auto open = kax11::symbol<Display* (*) (const char*)> ("XOpenDisplay");
        const auto internAtom = kax11::symbol<Atom (*) (Display*, const char*, Bool)> ("XInternAtom");
        if (open == nullptr || internAtom == nullptr || sendEvent == nullptr || flush == nullptr || (display = open (nullptr)) == nullptr)
            return;
        wakeAtom = internAtom (static_cast<Display*> (display), "KA_TRIVEX_WAKE", False);
    }

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window) top.getPeer()->getNativeHandle();
    event.xclient.message_type = wakeAtom;
    event.xclient.format = 32;
    // With no event mask the X server delivers the event to the client that created the window,
    // which is JUCE's own connection.
    sendEvent (static_cast<Display*> (display), event.xclient.window, False, NoEventMask, &event);
    // Xlib buffers requests, so without the flush the event may not leave.
    flush (static_cast<Display*> (display));
}

void KaXEventWaker::closeConnection()
{
    if (display == nullptr)
        return;
    if (const auto close = kax11::symbol<int (*) (Display*)> ("XCloseDisplay"))
        close (static_cast<Display*> (display));
    display = nullptr;
}
