/*
 * Turns every mouse event on a step row into an action on one step slider. Moves, drags, presses
 * and releases go through handleStepMouse, popup-menu clicks through handleStepPopup, and the
 * wheel through handleStepWheel. Each clamps x to the row and asks the subclass's findStepAt for
 * the step. Flags shared across events record whether the press started on this panel, which
 * step's popup opened last, and whether a wheel event is being forwarded. Popups go through the
 * call-out port and are tracked by a safe pointer, so a new popup or the destructor can close the
 * old one.
 */
#include "MultiSlider_MouseCover.h"

#include "KaStepLfo_WaveSelectPanel.h"
#include "kaModulator_PopupWaveSelector.h"

namespace
{
bool isPopupClick()
{
    return juce::ModifierKeys::currentModifiers.isPopupMenu();
}
} // namespace

MultiSlider_MouseCover::MultiSlider_MouseCover() = default;

MultiSlider_MouseCover::~MultiSlider_MouseCover()
{
    // The popup's box would otherwise stay up over a closed editor.
    if (openPopup != nullptr)
        callOut->close (openPopup.getComponent());
}

void MultiSlider_MouseCover::mouseMove (const juce::MouseEvent& e) { handleStepMouse (e); }
void MultiSlider_MouseCover::mouseEnter (const juce::MouseEvent& e) { handleStepMouse (e); }
void MultiSlider_MouseCover::mouseExit (const juce::MouseEvent& e) { handleStepMouse (e); }
void MultiSlider_MouseCover::mouseDrag (const juce::MouseEvent& e) { handleStepMouse (e); }

void MultiSlider_MouseCover::mouseDown (const juce::MouseEvent& e)
{
    // Set before dispatch, so that the handleStepMouse call below sees the button as held on this
    // panel.
    buttonHeldOnPanel = true;
    if (isPopupClick())
        handleStepPopup (e);
    else
        handleStepMouse (e);
}

void MultiSlider_MouseCover::mouseUp (const juce::MouseEvent& e)
{
    buttonHeldOnPanel = false;
    handleStepMouse (e);
}

void MultiSlider_MouseCover::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A slider that declines the wheel hands it back to its parent, which is this panel.
    if (routingWheel)
        return;

    const juce::ScopedValueSetter<bool> routing (routingWheel, true);
    handleStepWheel (e, wheel);
}

int MultiSlider_MouseCover::clampToRow (int x) const noexcept
{
    const int left = stepRects[0].getX();
    // Relies on layoutStepRow having filled stepRects; before that every rectangle is empty and
    // any x clamps to 0.
    return x < left ? left : juce::jmin (x, stepRects[numSteps - 1].getRight());
}

void MultiSlider_MouseCover::releaseAllSteps (const juce::MouseEvent& e)
{
    for (int i = 0; i < numSteps; ++i)
        if (auto* s = getStepSlider (i))
            s->mouseUp (e);
}

void MultiSlider_MouseCover::handleStepMouse (const juce::MouseEvent& e)
{
    if (isPopupClick())
        return;

    // A release that never reached the panel (it was hidden mid-gesture) must not leave hovering
    // painting levels: the button has to be down now as well.
    if (!buttonHeldOnPanel || !juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
    {
        releaseAllSteps (e);
        return;
    }

    // pendingRelease starts true, so the first held event after construction releases every step
    // once before any painting.
    if (pendingRelease)
    {
        releaseAllSteps (e);
        pendingRelease = false;
    }

    const int index = findStepAt (clampToRow (e.x), true);

    // After a popup, the next held event is dropped and the mark cleared when it lands on another
    // step or on the last step; on the popup's own step (other than the last) painting goes ahead
    // and the mark stays.
    if (popupStep != -1)
    {
        if (index == numSteps - 1 || index != popupStep)
        {
            popupStep = -1;
            return;
        }
    }

    if (index < 0)
        return;

    // Each event is a complete press followed by a release of every step, so no slider is left in
    // a drag between events.
    if (auto* s = getStepSlider (index))
        s->mouseDown (e);
    releaseAllSteps (e);
}

void MultiSlider_MouseCover::handleStepPopup (const juce::MouseEvent& e)
{
    if (!isPopupClick())
        return;

    // A pure hit test: the popup shows the step as it is and paints nothing on it.
    const int index = findStepAt (clampToRow (e.x), false);
    if (!juce::isPositiveAndBelow (index, numSteps))
        return;

    auto* stepSlider = getStepSlider (index);
    auto* waveSlider = getWaveSlider (index);
    if (stepSlider == nullptr || waveSlider == nullptr)
        return;

    popupStep = index;
    // The waveform the step plays: its parameter, not the shape last drawn.
    const int waveform = (int) waveSlider->getValue();

    // Switching the selector to Lock stops later presses from painting the panel's chosen waveform
    // over steps.
    if (waveSelectPanel != nullptr)
        waveSelectPanel->getLockButton().setToggleState (true, juce::sendNotification);

    if (openPopup != nullptr)
        callOut->close (openPopup.getComponent());

    auto popup = std::make_unique<kaModulator_PopupWaveSelector>();
    popup->setSize (popupSize.getWidth(), popupSize.getHeight());
    popup->setBaseColour (getBaseColour());
    popup->showWaveform (waveform);
    popup->targetValueSlider = stepSlider;
    popup->targetWaveSlider = waveSlider;

    // The raw pointer is taken before ownership moves into the port. When launch fails, the port
    // has already deleted the content, so the pointer is cleared.
    openPopup = popup.get();
    if (!callOut->launch (std::move (popup), *stepSlider))
        openPopup = nullptr;
}

void MultiSlider_MouseCover::handleStepWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int index = findStepAt (clampToRow (e.x), true);
    if (!juce::isPositiveAndBelow (index, numSteps))
        return;

    if (auto* s = getStepSlider (index))
        s->mouseWheelMove (e, wheel);
}

kaModulator_PopupWaveSelector* MultiSlider_MouseCover::getOpenPopup() const noexcept
{
    return dynamic_cast<kaModulator_PopupWaveSelector*> (openPopup.getComponent());
}

void MultiSlider_MouseCover::layoutStepRow (int width, int height)
{
    layoutBounds = { 0, 0, width, height };
    layoutBoundsF = layoutBounds.toFloat();
    stepRects = KaStepRowLayout::compute (width, height);
    // Example: a 400 × 200 panel gives a 180 × 60 popup.
    popupSize = { 0, 0, juce::jmax (0, (int) (0.45f * (float) width)), juce::jmax (0, (int) (0.3f * (float) height)) };
}

int MultiSlider_MouseCover::stepIndexAt (int x)
{
    // The first slider whose right edge reaches x wins, so an x exactly on a boundary belongs to
    // the left step, and an x past the last step gives -1.
    for (int i = 0; i < numSteps; ++i)
        if (auto* s = getStepSlider (i))
            if (s->getBounds().getRight() >= x)
                return i;
    return -1;
}

void MultiSlider_MouseCover::applyWaveformTo (int index, int waveform, bool toParameter)
{
    auto* stepSlider = getStepSlider (index);
    if (stepSlider == nullptr)
        return;

    // The suffix is what the step draws as its shape, so the bar shows the new waveform even when
    // the parameter is left alone.
    stepSlider->setTextValueSuffix (juce::String (waveform));
    stepSlider->repaint();

    if (toParameter)
        if (auto* waveSlider = getWaveSlider (index))
            waveSlider->setValue ((double) waveform, juce::sendNotificationSync);
}
