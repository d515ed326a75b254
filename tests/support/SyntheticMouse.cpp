/*
 * Simulates a mouse on a component tree by calling the components' mouse handlers directly with
 * built MouseEvents. press picks the target and remembers it; drag, release and doubleClick send
 * their events to that component through a SafePointer, so a deleted target simply stops
 * receiving. A private clock stamps each event, and the global current modifiers are set during
 * presses and restored on destruction.
 */
#include "support/SyntheticMouse.h"

namespace katest
{
SyntheticMouse::SyntheticMouse (juce::Component& rootComponent)
    : root (rootComponent)
    , clock (juce::Time::getCurrentTime().toMilliseconds())
    , modsBefore (juce::ModifierKeys::currentModifiers)
{
}

// Restores the modifiers saved at construction, so one test does not leave a button held for the
// next.
SyntheticMouse::~SyntheticMouse() { juce::ModifierKeys::currentModifiers = modsBefore; }

juce::Time SyntheticMouse::nextTime()
{
    // Every event is 10 ms after the one before, so event times strictly increase.
    clock += 10;
    return juce::Time (clock);
}

juce::Component& SyntheticMouse::targetAt (juce::Point<float> rootPosition) const
{
    // As Component::getComponentAt, but the root itself need not be visible or on screen.
    const auto point = rootPosition.roundToInt();
    const auto& children = root.getChildren();

    // Children are tried from last to first, topmost first; getComponentAt returns null where a
    // child is hidden or does not take the point, and the root catches everything else.
    for (int i = children.size(); --i >= 0;)
        if (auto* hit = children[i]->getComponentAt (children[i]->getLocalPoint (&root, point)))
            return *hit;

    return root;
}

juce::MouseEvent SyntheticMouse::makeEvent (juce::Component& target, juce::Point<float> rootPosition, juce::ModifierKeys mods, bool wasDragged)
{
    const auto local = target.getLocalPoint (&root, rootPosition);
    const auto localDown = target.getLocalPoint (&root, downPosition);

    // The target is both the event component and the originator; the down position is converted
    // into the target's space like the current one.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             local,
                             mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &target,
                             &target,
                             nextTime(),
                             localDown,
                             downTime,
                             clickCount,
                             wasDragged);
}

void SyntheticMouse::press (juce::Point<float> position, juce::ModifierKeys mods)
{
    auto& target = targetAt (position);
    pressed = &target;
    heldMods = mods;
    downPosition = lastPosition = position;
    // clock + 10 is the time nextTime gives the mouseDown event built below, so the down time and
    // the event time agree.
    downTime = juce::Time (clock + 10);
    dragged = false;
    juce::ModifierKeys::currentModifiers = mods;

    target.mouseDown (makeEvent (target, position, mods, false));
}

void SyntheticMouse::drag (juce::Point<float> position, int steps)
{
    jassert (pressed != nullptr); // press first
    steps = juce::jmax (1, steps);
    const auto from = lastPosition;

    // Positions are interpolated from the last one: from (10, 10) to (30, 10) in 2 steps sends
    // (20, 10) and then (30, 10); the loop stops if the pressed component is deleted.
    for (int i = 1; i <= steps && pressed != nullptr; ++i)
    {
        lastPosition = from + (position - from) * ((float) i / (float) steps);
        dragged = true;
        pressed->mouseDrag (makeEvent (*pressed, lastPosition, heldMods, true));
    }
}

void SyntheticMouse::release (juce::Point<float> position)
{
    // Buttons are cleared from the current modifiers before mouseUp runs, so handlers see them as
    // up.
    juce::ModifierKeys::currentModifiers = heldMods.withoutMouseButtons();

    if (auto* target = pressed.getComponent())
    {
        // JUCE's mouseUp carries the buttons that were down.
        target->mouseUp (makeEvent (*target, position, heldMods, dragged));
    }
    // pressed is kept after release; doubleClick relies on it to find its target.
    lastPosition = position;
}

void SyntheticMouse::click (juce::Point<float> position, juce::ModifierKeys mods)
{
    press (position, mods);
    release (position);
}

void SyntheticMouse::dragFromTo (juce::Point<float> from, juce::Point<float> to, int steps)
{
    press (from);
    drag (to, steps);
    release (to);
}

void SyntheticMouse::doubleClick (juce::Point<float> position)
{
    clickCount = 1;
    click (position);
    clickCount = 2;
    click (position);

    // mouseDoubleClick goes to the component that received the second press.
    if (auto* target = pressed.getComponent())
        target->mouseDoubleClick (makeEvent (*target, position, juce::ModifierKeys::leftButtonModifier, false));

    // The count goes back to 1 so that later clicks are single.
    clickCount = 1;
}

void SyntheticMouse::wheel (juce::Point<float> position, float deltaY, float deltaX)
{
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;

    auto& target = targetAt (position);
    // The wheel goes to the component under the point, not to the pressed one, and carries
    // whatever modifiers are current.
    target.mouseWheelMove (makeEvent (target, position, juce::ModifierKeys::currentModifiers, false), details);
}

void SyntheticMouse::popupClick (juce::Point<float> position, PopupVia via)
{
    click (position,
           via == PopupVia::rightButton ? juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)
                                        : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
}
} // namespace katest
