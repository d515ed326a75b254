/*
 * Moves the real X11 pointer and presses its button so interactive tests see genuine input. libX11
 * and libXtst are loaded by name at run time, and each call that needs them resolves its symbols
 * and returns null when a library or symbol is missing. moveTo and button open a short-lived
 * display connection, send one request, flush and close it. They then run JUCE's message loop for
 * a while so JUCE handles the resulting events. waitFor and pump are the shared ways to run that
 * loop until a condition holds or a time has passed.
 */
#include "support/PointerDriver.h"

#include <dlfcn.h>

namespace katest
{
namespace
{
// libX11 and libXtst are reached at run time, as JUCE itself does, so the tests link nothing new.
using ErrorHandler = int (*) (void*, void*);
using SetErrorHandlerFn = ErrorHandler (*) (ErrorHandler);
using OpenDisplayFn = void* (*) (const char*);
using CloseDisplayFn = int (*) (void*);
using FlushFn = int (*) (void*);
using FakeButtonFn = int (*) (void*, unsigned int, int, unsigned long);
using DefaultRootFn = unsigned long (*) (void*);
using WarpPointerFn = int (*) (void*, unsigned long, unsigned long, int, int, unsigned int, unsigned int, int, int);

void* x11() { return dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL); }
void* xtst() { return dlopen ("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL); }

template <typename Fn>
Fn symbol (void* lib, const char* name)
{
    // A library that failed to load gives a null function, which every caller checks before use.
    return lib != nullptr ? reinterpret_cast<Fn> (dlsym (lib, name)) : nullptr;
}

// Returning 0 makes Xlib ignore the error rather than run its default handler, which ends the
// process.
int ignoreXError (void*, void*) { return 0; }
} // namespace

void ignoreXErrors()
{
    if (auto setHandler = symbol<SetErrorHandlerFn> (x11(), "XSetErrorHandler"))
        setHandler (ignoreXError);
}

PointerDriver::PointerDriver()
{
    ignoreXErrors();
}

PointerDriver::~PointerDriver() = default;

// Three things must hold: both symbols resolve, a display opens from the environment's default
// (the null name), and JUCE itself reports a primary display.
bool PointerDriver::isAvailable()
{
    auto open = symbol<OpenDisplayFn> (x11(), "XOpenDisplay");
    auto close = symbol<CloseDisplayFn> (x11(), "XCloseDisplay");
    if (open == nullptr || close == nullptr)
        return false;
    auto* display = open (nullptr);
    if (display == nullptr)
        return false;
    close (display);
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void PointerDriver::showOnDesktop (juce::Component& component, juce::Point<int> screenPosition)
{
    component.setTopLeftPosition (screenPosition);
    // After the window is shown, waitFor runs the loop until it is showing with a peer, and then
    // the loop runs 150 ms more before returning.
    component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    component.setVisible (true);
    component.toFront (false);
    waitFor ([&component]
             { return component.isShowing() && component.getPeer() != nullptr; });
    pump (150);
}

void PointerDriver::moveTo (juce::Point<int> screenPosition)
{
    // A connection of our own, flushed at once: JUCE's warp can wait in its output buffer.
    auto open = symbol<OpenDisplayFn> (x11(), "XOpenDisplay");
    auto close = symbol<CloseDisplayFn> (x11(), "XCloseDisplay");
    auto flush = symbol<FlushFn> (x11(), "XFlush");
    auto root = symbol<DefaultRootFn> (x11(), "XDefaultRootWindow");
    auto warp = symbol<WarpPointerFn> (x11(), "XWarpPointer");
    // The connection opens only when all five symbols resolved; otherwise `display` stays null and
    // the JUCE fallback below is used.
    auto* display = (open != nullptr && close != nullptr && flush != nullptr && root != nullptr && warp != nullptr) ? open (nullptr) : nullptr;

    if (display != nullptr)
    {
        // XWarpPointer works in physical pixels, while JUCE screen positions are logical, so the
        // point is converted first for scaled displays.
        const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical (screenPosition);
        // With no source window and the root as destination, the last two values are absolute root
        // coordinates.
        warp (display, 0, root (display), 0, 0, 0, 0, physical.x, physical.y);
        flush (display);
        close (display);
    }
    else
    {
        juce::Desktop::setMousePosition (screenPosition);
    }
    pump (100);
}

void PointerDriver::moveOver (juce::Component& component)
{
    // The centre of the component's local bounds, converted to screen coordinates.
    moveTo (component.localPointToGlobal (component.getLocalBounds().getCentre()));
}

bool PointerDriver::button (bool down)
{
    auto open = symbol<OpenDisplayFn> (x11(), "XOpenDisplay");
    auto close = symbol<CloseDisplayFn> (x11(), "XCloseDisplay");
    auto flush = symbol<FlushFn> (x11(), "XFlush");
    auto fake = symbol<FakeButtonFn> (xtst(), "XTestFakeButtonEvent");
    if (open == nullptr || close == nullptr || flush == nullptr || fake == nullptr)
        return false;

    auto* display = open (nullptr);
    if (display == nullptr)
        return false;

    // Button 1, pressed when the third argument is 1 and released when it is 0, with no delay.
    fake (display, 1, down ? 1 : 0, 0);
    flush (display);
    close (display);
    pump (100);
    return true;
}

bool PointerDriver::press() { return button (true); }
bool PointerDriver::release() { return button (false); }

void PointerDriver::pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool PointerDriver::waitFor (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // The condition is checked before any pumping, so a condition that is already true returns at
    // once. After that the loop runs in 20 ms slices until the condition holds or the counter
    // passes `end`.
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        pump (20);
    }
    return true;
}
} // namespace katest
