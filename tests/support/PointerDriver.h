#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace katest
{
/** Makes X protocol errors harmless for the whole test process. Outside a standalone app JUCE
    leaves Xlib's default handler in place, which ends the process on the first error, and bare
    virtual servers answer some window-manager requests (desktop windows, alert windows) with
    errors. Called by the test main; safe to call again. */
void ignoreXErrors();

/** Drives the real X pointer for the few tests that need JUCE's own hover and press tracking.
    Needs a display (the tests run under xvfb-run with a window manager); `isAvailable` tells.
    X protocol errors are ignored (see ignoreXErrors).

    Tests that use it share one pointer: name them "RealPointer*" so ctest runs them one at a time.
*/
class PointerDriver
{
public:
    PointerDriver();
    ~PointerDriver();

    /** True when an X display can be opened. */
    [[nodiscard]] static bool isAvailable();

    /** Shows `component` as a desktop window at `screenPosition` and waits until it is on screen. */
    void showOnDesktop (juce::Component& component, juce::Point<int> screenPosition = { 100, 100 });

    /** Moves the pointer to a screen position and lets JUCE see it. */
    void moveTo (juce::Point<int> screenPosition);

    /** Moves the pointer over the centre of `component` (which must be showing). */
    void moveOver (juce::Component& component);

    /** Presses or releases the left button where the pointer is (X test extension). False when the
        extension is missing. */
    bool press();
    bool release();

    /** Runs JUCE's message loop for `milliseconds`. */
    static void pump (int milliseconds);

    /** Pumps until `condition` holds or `timeoutMs` passes; returns the condition. */
    static bool waitFor (const std::function<bool()>& condition, int timeoutMs = 2000);

private:
    bool button (bool down);

    JUCE_DECLARE_NON_COPYABLE (PointerDriver)
};
} // namespace katest
