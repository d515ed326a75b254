#pragma once

#include "KaStepLfo_WaveSelectPanel.h"
#include "KaStepRowLayout.h"
#include "gui/modulation/kaModulator_GuiCommon.h"
#include "platform/KaJuceCallOutPort.h"

#include <array>

class kaModulator_PopupWaveSelector;

/** Base of the two step value panels (the step LFO's and the step sequencer's row of 16 step
    bars). The step bars ignore the mouse; this base receives every mouse event of the panel and
    turns it into gestures on the step under the pointer:

    - a press or drag with the left button sets the level of the step under the pointer (a whole
      press, value, release on that step's slider per event), painting the chosen waveform along
      through findStepAt (x, true);
    - a popup-menu click (JUCE's isPopupMenu) opens the step's waveform popup in a call-out,
      switches the waveform selector to "Lock" and sets no level; the next press that lands on
      another step (or any press after the popup of step 16) is dropped;
    - the wheel moves the level of the step under the pointer.
    Pointer x positions are clamped to the row first.

    A subclass supplies only its rows and the hit test:
    - getStepSlider (i) and getWaveSlider (i), i = 0..15: the visible vertical step slider (level
      0..1, spanning the panel's full height from y = 0; its text-value suffix "0".."12" names the
      drawn shape) and the hidden slider bound to the step's waveform parameter; null when missing;
    - findStepAt (x, applyWaveform): the step index at panel x, or -1 (stepIndexAt is the hit
      test). With applyWaveform it paints the panel's chosen waveform on that step unless the
      choice is "Lock" or the step is locked (applyWaveformTo does the painting); without it the
      call must change nothing;
    - its updateLayout calls layoutStepRow, and its resized gives step slider i stepRects[i].

    The owner sets the waveform selector (setWaveSelectPanel) and the call-out port (a JUCE
    call-out box by default). An open popup is dismissed when the panel goes. Message thread. */
class MultiSlider_MouseCover : public kaModulator_GuiCommon
{
public:
    static constexpr int numSteps = KaStepRowLayout::numSteps;

    MultiSlider_MouseCover();
    ~MultiSlider_MouseCover() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Moves, enters, exits, releases, plain presses and drags. */
    virtual void handleStepMouse (const juce::MouseEvent&);

    /** Presses that make a popup-menu click. */
    virtual void handleStepPopup (const juce::MouseEvent&);

    virtual void handleStepWheel (const juce::MouseEvent&, const juce::MouseWheelDetails&);

    /** The step index 0..15 at panel x position `x`, or -1; see the class comment. */
    virtual int findStepAt (int x, bool applyWaveform) = 0;

    /** The visible step slider of step `index`, or null. */
    [[nodiscard]] virtual juce::Slider* getStepSlider (int index) = 0;

    /** The hidden waveform slider of step `index`, or null. */
    [[nodiscard]] virtual juce::Slider* getWaveSlider (int index) = 0;

    /** The selector that a step's popup switches to "Lock" (may be null). */
    void setWaveSelectPanel (KaStepLfo_WaveSelectPanel* selector) { waveSelectPanel = selector; }

    /** Where popups are shown; must outlive the panel. */
    void setCallOutPort (KaCallOutPort& port) { callOut = &port; }

    /** x limited to the row: from the left edge of step 0 to the right edge of step 15. */
    [[nodiscard]] int clampToRow (int x) const noexcept;

    /** The step whose popup opened last, -1 for none (also at construction). */
    [[nodiscard]] int getPopupStep() const noexcept { return popupStep; }

    /** The popup this panel has open, or null. */
    [[nodiscard]] kaModulator_PopupWaveSelector* getOpenPopup() const noexcept;

    [[nodiscard]] juce::Rectangle<int> getStepRect (int index) const noexcept { return stepRects[(size_t) index]; }
    [[nodiscard]] juce::Rectangle<int> getPopupSize() const noexcept { return popupSize; }

protected:
    /** Stores the layout bounds, the 16 step rectangles and the popup size (0.45 w x 0.3 h). */
    void layoutStepRow (int width, int height);

    /** Index of the first step slider whose right edge is at least `x`, or -1. */
    [[nodiscard]] int stepIndexAt (int x);

    /** Gives step `index` the waveform 0..12: its drawn shape at once and, with `toParameter`, its
        waveform slider with notification. */
    void applyWaveformTo (int index, int waveform, bool toParameter);

    std::array<juce::Rectangle<int>, numSteps> stepRects;
    juce::Rectangle<int> popupSize;

private:
    void releaseAllSteps (const juce::MouseEvent&);

    juce::Component::SafePointer<KaStepLfo_WaveSelectPanel> waveSelectPanel;
    int popupStep = -1;
    bool pendingRelease = true;
    bool buttonHeldOnPanel = false;
    bool routingWheel = false;
    KaJuceCallOutPort juceCallOut;
    KaCallOutPort* callOut = &juceCallOut;
    juce::Component::SafePointer<juce::Component> openPopup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiSlider_MouseCover)
};
