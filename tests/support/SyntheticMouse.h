#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace katest
{
/** Builds juce::MouseEvents and hands them to a component tree the way JUCE's own dispatch does,
    without a display: a press goes to the deepest child under the point that takes clicks, drags
    and the release follow the pressed component, and positions are given in `root`'s coordinates.

    While a button is held, juce::ModifierKeys::currentModifiers carries it (and any keyboard
    modifiers), as code that asks for the current modifiers expects. Each event gets a later time
    than the one before. */
class SyntheticMouse
{
public:
    /** How a popup-menu click is made. juce::ModifierKeys::isPopupMenu accepts the right button
        everywhere, and the left button with Ctrl only on macOS. */
    enum class PopupVia
    {
        rightButton,
        ctrlLeftButton
    };

    explicit SyntheticMouse (juce::Component& root);
    ~SyntheticMouse();

    /** Presses at `position`; `mods` holds the button and keyboard modifiers (left by default). */
    void press (juce::Point<float> position, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);

    /** Moves the held button to `position`, in the given number of equal steps. */
    void drag (juce::Point<float> position, int steps = 1);

    /** Releases the held button at `position`. */
    void release (juce::Point<float> position);

    /** press and release at one point. */
    void click (juce::Point<float> position, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);

    /** press, drag and release. */
    void dragFromTo (juce::Point<float> from, juce::Point<float> to, int steps = 8);

    /** Two clicks, the second with a click count of 2, then mouseDoubleClick. */
    void doubleClick (juce::Point<float> position);

    /** One wheel notch (JUCE's units: 1.0 is a large step) at `position`. */
    void wheel (juce::Point<float> position, float deltaY, float deltaX = 0.0f);

    /** A popup-menu click at `position`. */
    void popupClick (juce::Point<float> position, PopupVia via = PopupVia::rightButton);

    /** The component that received the last press (null before one). */
    [[nodiscard]] juce::Component* getPressedComponent() const { return pressed.getComponent(); }

private:
    juce::MouseEvent makeEvent (juce::Component& target, juce::Point<float> rootPosition, juce::ModifierKeys mods, bool wasDragged);
    juce::Component& targetAt (juce::Point<float> rootPosition) const;
    juce::Time nextTime();

    juce::Component& root;
    juce::Component::SafePointer<juce::Component> pressed;
    juce::ModifierKeys heldMods;
    juce::Point<float> downPosition; // root coordinates
    juce::Point<float> lastPosition;
    juce::Time downTime;
    int clickCount = 1;
    bool dragged = false;
    juce::int64 clock;
    juce::ModifierKeys modsBefore;

    JUCE_DECLARE_NON_COPYABLE (SyntheticMouse)
};
} // namespace katest
