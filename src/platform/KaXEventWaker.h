#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Makes JUCE read the X events that wait in its queue after one of this process's other windows
    (a menu, an alert, a call-out box, a file chooser) closes, so that the server's expose events
    for the area it uncovers are painted.

    JUCE 7.0.5 destroys a window with XSync, which reads the server's expose events for the window
    below into Xlib's queue; its event loop reads that queue only when the connection next becomes
    readable, so the closed window's picture stays until some other X event arrives. A window
    manager's frame around the closed window goes a moment later and may meet the same fate. For a
    short while after a window closes, this sends the owner's window an empty client message over a
    connection of its own, which makes JUCE's connection readable. Message thread. */
class KaXEventWaker : private juce::Timer
{
public:
    /** Watches the other desktop windows while `owner` is showing. */
    explicit KaXEventWaker (juce::Component& owner);
    ~KaXEventWaker() override;

    /** Compares the other desktop windows with the last look; wakes JUCE while one has just gone. */
    void check();

    static constexpr int checkIntervalMs = 40, wakesAfterClosing = 15;

private:
    void timerCallback() override { check(); }
    void wake (juce::Component& top);
    void closeConnection();

    juce::Component& owner;
    std::vector<const juce::Component*> shown, now; ///< identities only, never read
    int wakesLeft = 0;
    void* display = nullptr;
    unsigned long wakeAtom = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaXEventWaker)
};
