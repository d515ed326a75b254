/*
 * Exercises the mouse cover over a row of step sliders, which turns presses, drags, popup clicks
 * and wheel moves into step levels, painted waveforms and a call-out of waveform choices. StepRow
 * is a minimal subclass that supplies the sliders, the layout and findStepAt. RowRig gives it an
 * 810 by 200 size and a fake call-out port. Tests drive it with SyntheticMouse or, where a display
 * allows, the real pointer. Levels are read back from the sliders and, when bound, from the
 * processor's parameters, with pump letting asynchronous updates land first.
 */
#include "gui/step/MultiSlider_MouseCover.h"
#include "StepTestSupport.h"
#include "gui/KaParamBinder.h"
#include "gui/step/KaStepLfo_WaveSelectPanel.h"
#include "gui/step/kaModulator_PopupWaveSelector.h"
#include "support/FakePorts.h"
#include "support/PointerDriver.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
// Runs the message loop for ms milliseconds, so that parameter changes posted asynchronously reach
// the processor and the sliders before a test reads them.
void pump (int ms = 40)
{
    katest::TestProcessor::pumpMessages (ms);
}

/** The least a step value panel supplies: its two rows and findStepAt, with a chosen waveform and
    per-step locks as both real panels keep them. */
struct StepRow : MultiSlider_MouseCover
{
    // Names each step slider by its 1-based number and starts its suffix at "0", which the tests
    // read as the shape the step draws. Value sliders take the range 0 to 1. Waveform sliders take
    // 0 to 12 in whole steps and are never added as children, so they only hold the bound
    // parameter value.
    StepRow()
    {
        for (int i = 0; i < numSteps; ++i)
        {
            auto& s = stepSliders[(size_t) i];
            s.setName (juce::String (i + 1));
            addAndMakeVisible (s);
            s.setTextValueSuffix ("0");
            s.setSliderStyle (juce::Slider::LinearVertical);
            s.setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
            // With clicks off for the slider and its children, JUCE's hit test passes the slider
            // over, so presses land on the cover and its handlers decide which step changes.
            s.setInterceptsMouseClicks (false, false);
            s.setRange (0.0, 1.0);
            waveSliders[(size_t) i].setRange (0.0, 12.0, 1.0);
        }
    }

    void resized() override
    {
        // updateLayout must run before the slider bounds are set, since it refreshes the stepRects
        // that the loop reads.
        updateLayout();
        for (int i = 0; i < numSteps; ++i)
            stepSliders[(size_t) i].setBounds (stepRects[(size_t) i]);
    }

    void updateLayout() override { layoutStepRow (getWidth(), getHeight()); }

    int findStepAt (int x, bool applyWaveform) override
    {
        const int index = stepIndexAt (x);
        // A negative index means no step was hit. Painting happens only when the caller asks for
        // it, the chosen waveform is not 13 (the tests' Lock) and the step is not locked. The
        // index is returned in every case, so a locked step still gets its level.
        if (index >= 0 && applyWaveform && chosenWaveform != 13 && !locked[(size_t) index])
            applyWaveformTo (index, chosenWaveform, true);
        return index;
    }

    // Indices outside the row give nullptr instead of reading past the arrays.
    juce::Slider* getStepSlider (int index) override { return juce::isPositiveAndBelow (index, numSteps) ? &stepSliders[(size_t) index] : nullptr; }
    juce::Slider* getWaveSlider (int index) override { return juce::isPositiveAndBelow (index, numSteps) ? &waveSliders[(size_t) index] : nullptr; }

    /** Binds step k's sliders to "m1_sseq_vl" + k and "m1_sseq_w" + k. */
    void bind (juce::AudioProcessorValueTreeState& state)
    {
        // The binder is kept as a member so the attachments outlive this call; parameter number k
        // (1-based) goes to array slot k - 1.
        binder = std::make_unique<KaParamBinder> (state);
        for (int k = 1; k <= numSteps; ++k)
        {
            binder->bind (stepSliders[(size_t) (k - 1)], "m1_sseq_vl" + juce::String (k));
            binder->bind (waveSliders[(size_t) (k - 1)], "m1_sseq_w" + juce::String (k));
        }
    }

    /** Centre of step `index` at the height that a JUCE vertical slider reads as `level`. */
    [[nodiscard]] juce::Point<float> at (int index, float level = 0.5f)
    {
        auto& s = stepSliders[(size_t) index];
        const auto indent = (float) s.getLookAndFeel().getSliderThumbRadius (s);
        const auto r = stepRects[(size_t) index];
        // JUCE's linear vertical slider leaves one thumb radius unused at each end, so level maps
        // linearly over the height less two radii. With height 200 and radius r, level 0.5 lands
        // at y 100 and level 0.9 at r + 0.1 * (200 - 2r).
        return { (float) r.getCentreX(), indent + (1.0f - level) * ((float) getHeight() - 2.0f * indent) };
    }

    int chosenWaveform = 0;
    // All false at first; findStepAt leaves a locked step's shape alone but still returns its
    // index.
    std::array<bool, numSteps> locked{};
    std::array<juce::Slider, numSteps> stepSliders;
    std::array<juce::Slider, numSteps> waveSliders;
    std::unique_ptr<KaParamBinder> binder;
};

/** A row of 810 x 200: columns 50 wide from x 5, step 0 at (6, 0, 48, 200). */
struct RowRig
{
    RowRig()
    {
        row = std::make_unique<StepRow>();
        // The fake call-out port is set before anything can open a popup; tests read what it was
        // asked to show through fakes.callOut.
        row->setCallOutPort (fakes.callOut);
        row->setSize (810, 200);
    }

    [[nodiscard]] double level (int index) const { return row->stepSliders[(size_t) index].getValue(); }

    katest::FakePorts fakes;
    std::unique_ptr<StepRow> row;
};

/** Records which handler each event reached. */
struct RoutingSpy : StepRow
{
    // Each override records its name and then forwards to StepRow, so the spy behaves exactly like
    // the row it watches.
    void handleStepMouse (const juce::MouseEvent& e) override
    {
        calls.add ("mouse");
        StepRow::handleStepMouse (e);
    }
    void handleStepPopup (const juce::MouseEvent& e) override
    {
        calls.add ("popup");
        StepRow::handleStepPopup (e);
    }
    void handleStepWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override
    {
        calls.add ("wheel");
        StepRow::handleStepWheel (e, w);
    }
    juce::StringArray calls;
};
} // namespace

TEST (MultiSlider_MouseCover, RoutesEachMouseEventToItsHandler)
{
    katest::FakePorts fakes;
    RoutingSpy spy;
    spy.setCallOutPort (fakes.callOut);
    spy.setSize (810, 200);
    katest::SyntheticMouse mouse (spy);

    // Clears the record, sends one event and joins the handler names in order. An event reaching
    // two handlers reads as both names; one reaching none reads as an empty string.
    const auto routeOf = [&] (const std::function<void()>& send)
    {
        spy.calls.clear();
        send();
        return spy.calls.joinIntoString (" ");
    };
    const auto p = spy.at (4);
    // A hand-built event with no modifiers at the centre of step 5, passed straight to the cover's
    // own mouse methods.
    juce::MouseEvent plain (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &spy, &spy, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);

    EXPECT_EQ (routeOf ([&]
                        { spy.mouseMove (plain); }),
               "mouse");
    EXPECT_EQ (routeOf ([&]
                        { spy.mouseEnter (plain); }),
               "mouse");
    EXPECT_EQ (routeOf ([&]
                        { spy.mouseExit (plain); }),
               "mouse");
    EXPECT_EQ (routeOf ([&]
                        { mouse.press (p); }),
               "mouse");
    EXPECT_EQ (routeOf ([&]
                        { mouse.drag (spy.at (5)); }),
               "mouse");
    EXPECT_EQ (routeOf ([&]
                        { mouse.release (spy.at (5)); }),
               "mouse");
    EXPECT_EQ (routeOf ([&]
                        { mouse.popupClick (p); }),
               "popup mouse")
        << "the release after it is a plain event";
    EXPECT_EQ (routeOf ([&]
                        { mouse.wheel (p, 0.1f); }),
               "wheel");
    // A double-click reaches none of the three handlers.
    EXPECT_EQ (routeOf ([&]
                        { spy.mouseDoubleClick (plain); }),
               "");
}

TEST (MultiSlider_MouseCover, ADragSetsEveryStepItCrossesAndPaintsTheChosenWaveform)
{
    katest::TestProcessor tp;
    RowRig rig;
    rig.row->bind (*tp.processor.parameterState);
    rig.row->chosenWaveform = 2;
    // Step 6 is locked and given a shape of its own, so the drag can be seen to leave it alone. It
    // still takes a level but keeps suffix "9" and waveform parameter 0.
    rig.row->locked[5] = true; // step 6
    rig.row->stepSliders[5].setTextValueSuffix ("9");
    katest::SyntheticMouse mouse (*rig.row);

    // From step 3 to step 9, the pointer's height falling from 0.9 to 0.3 of the row.
    mouse.press (rig.row->at (2, 0.9f));
    // Step i is dragged to 0.9 - 0.1 * (i - 2): index 3 gets 0.8 and index 8 gets 0.3, the height
    // the release repeats.
    for (int i = 3; i <= 8; ++i)
        mouse.drag (rig.row->at (i, 0.9f - 0.1f * (float) (i - 2)));
    mouse.release (rig.row->at (8, 0.3f));
    pump();

    for (int i = 0; i < 16; ++i)
    {
        const bool crossed = i >= 2 && i <= 8;
        if (crossed)
            EXPECT_NEAR (rig.level (i), 0.9 - 0.1 * (i - 2), 0.02) << "step " << i + 1;
        else
            EXPECT_EQ (rig.level (i), 0.0) << "step " << i + 1;

        // Expected shape per step: "9" for the locked step, "2" for each other crossed step and
        // the initial "0" elsewhere. The waveform parameter follows the same pattern, except that
        // the locked step's parameter stays 0.
        const char* shape = i == 5 ? "9" : crossed ? "2"
                                                   : "0";
        EXPECT_EQ (rig.row->stepSliders[(size_t) i].getTextValueSuffix(), shape) << "step " << i + 1;
        const float wave = crossed && i != 5 ? 2.0f : 0.0f;
        EXPECT_EQ (tp.rangeValue ("m1_sseq_w" + juce::String (i + 1)), wave) << "step " << i + 1;
        EXPECT_NEAR (tp.rangeValue ("m1_sseq_vl" + juce::String (i + 1)), rig.level (i), 1.0e-6) << "step " << i + 1;
    }

    // With "Lock" chosen only levels change.
    rig.row->chosenWaveform = 13;
    // A drag from step 11 to step 12: step 11 takes level 0.5 while its suffix stays "0".
    mouse.dragFromTo (rig.row->at (10, 0.5f), rig.row->at (11, 0.5f), 2);
    EXPECT_NEAR (rig.level (10), 0.5, 0.02);
    EXPECT_EQ (rig.row->stepSliders[10].getTextValueSuffix(), "0");
}

TEST (MultiSlider_MouseCover, PointersOutsideTheRowAreClampedToItsEnds)
{
    RowRig rig;
    // Pairs of an x and what clampToRow gives for it. Anything left of 6 becomes 6, anything right
    // of 804 becomes 804, and values between stay. With columns 50 wide from x 5 and steps 48
    // wide, 6 is the left edge of step 1 and 804 the right edge of step 16 (756 + 48).
    const std::pair<int, int> clamps[] = { { -40, 6 }, { 0, 6 }, { 6, 6 }, { 400, 400 }, { 804, 804 }, { 809, 804 }, { 2000, 804 } };
    for (const auto& [x, clamped] : clamps)
        EXPECT_EQ (rig.row->clampToRow (x), clamped) << "x " << x;

    katest::SyntheticMouse mouse (*rig.row);
    // x 2 and x 808 lie beyond the row's ends; after clamping, the clicks land on the first and
    // last step at the heights given.
    mouse.click ({ 2.0f, rig.row->at (0, 0.9f).y });
    EXPECT_NEAR (rig.level (0), 0.9, 0.02) << "left of the row: step 1";
    mouse.click ({ 808.0f, rig.row->at (15, 0.1f).y });
    EXPECT_NEAR (rig.level (15), 0.1, 0.02) << "right of the row: step 16";
}

TEST (MultiSlider_MouseCover, TheFirstPressAfterConstructionSetsItsStep)
{
    for (int index : { 4, 0, 15 })
    {
        RowRig rig;
        // No popup step before any popup, so the first press sets its step's level whichever step
        // it is; indices 0 and 15 cover both ends of the row.
        EXPECT_EQ (rig.row->getPopupStep(), -1);
        katest::SyntheticMouse mouse (*rig.row);
        mouse.click (rig.row->at (index, 0.75f));
        EXPECT_NEAR (rig.level (index), 0.75, 0.02) << "step " << index + 1;
    }
}

TEST (MultiSlider_MouseCover, APopupClickOpensOnTheStepsParameterAndPaintsNothing)
{
    katest::TestProcessor tp;
    RowRig rig;
    rig.row->bind (*tp.processor.parameterState);
    KaStepLfo_WaveSelectPanel selector;
    selector.attachParameter (*tp.processor.parameterState, "m1_sseq_wave");
    // The selector shares the waveform parameter and starts on 3, so its move to 13 after the
    // popup click can be seen.
    katest::setHostValue (tp, "m1_sseq_wave", 3.0f);
    pump();
    rig.row->setWaveSelectPanel (&selector);
    rig.row->chosenWaveform = 3;

    // Step 5 plays waveform 9 though it still draws 7 (a suffix not yet caught up).
    katest::setHostValue (tp, "m1_sseq_w5", 9.0f);
    pump();
    rig.row->stepSliders[4].setTextValueSuffix ("7");
    // Level 0.4 is set directly, so the test can show the popup click leaves it untouched.
    rig.row->stepSliders[4].setValue (0.4);

    katest::SyntheticMouse mouse (*rig.row);
    mouse.popupClick (rig.row->at (4, 0.9f));
    pump();

    // The fake port keeps the last content it was asked to show; it must be a popup wave selector
    // for the rest of the test to hold.
    auto* popup = dynamic_cast<kaModulator_PopupWaveSelector*> (rig.fakes.callOut.lastContent());
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (rig.row->getOpenPopup(), popup);
    EXPECT_EQ (popup->getCurrentIndex(), 9) << "the waveform the step plays";
    EXPECT_TRUE (popup->getButton (9).getToggleState());
    // The popup comes sized 364 by 60, and the call-out points at the screen bounds of step 5's
    // value slider.
    EXPECT_EQ (popup->getBounds(), juce::Rectangle<int> (0, 0, 364, 60));
    EXPECT_EQ (rig.fakes.callOut.shown.back().screenArea, rig.row->stepSliders[4].getScreenBounds());
    // The popup's targets are the clicked step's two sliders, which a button choice later writes.
    EXPECT_EQ (popup->targetValueSlider.getComponent(), &rig.row->stepSliders[4]);
    EXPECT_EQ (popup->targetWaveSlider.getComponent(), &rig.row->waveSliders[4]);

    EXPECT_EQ (rig.row->stepSliders[4].getTextValueSuffix(), "7") << "the click paints nothing";
    EXPECT_EQ (tp.rangeValue ("m1_sseq_w5"), 9.0f);
    EXPECT_NEAR (rig.level (4), 0.4, 1.0e-6) << "and sets no level";
    EXPECT_EQ (rig.row->getPopupStep(), 4);
    EXPECT_TRUE (selector.getLockButton().getToggleState());
    EXPECT_EQ (tp.rangeValue ("m1_sseq_wave"), 13.0f) << "the selector goes to Lock";

    // A choice sets the drawn shape and the parameter together.
    popup->getButton (12).setToggleState (true, juce::sendNotification);
    // The suffix changes at once; the parameter only after a pump.
    EXPECT_EQ (rig.row->stepSliders[4].getTextValueSuffix(), "12");
    pump();
    EXPECT_EQ (tp.rangeValue ("m1_sseq_w5"), 12.0f);
}

TEST (MultiSlider_MouseCover, AfterAPopupOnlyPressesOnItsStepSetLevelsUntilAnotherStepIsPressed)
{
    struct Press
    {
        int index;
        bool sets;
    };
    struct Case
    {
        const char* name;
        int popupIndex;
        std::vector<Press> presses;
    };
    // Each case opens a popup on one step and then clicks steps in order, each click 0.1 higher
    // than the one before, starting at 0.3; sets tells whether that click should move the level.
    // With the popup on step 5, clicks on step 5 set levels, the first click on step 7 only ends
    // the popup, and the next one sets. After a popup on step 16, the first click sets nothing,
    // whether it is on step 16 or on step 3.
    const Case cases[] = {
        { "popup on step 5", 4, { { 4, true }, { 4, true }, { 6, false }, { 6, true }, { 4, true } } },
        { "popup on step 16", 15, { { 15, false }, { 15, true } } },
        { "popup on step 16, then another step", 15, { { 2, false }, { 2, true } } },
    };
    for (const auto& c : cases)
    {
        RowRig rig;
        katest::SyntheticMouse mouse (*rig.row);
        mouse.popupClick (rig.row->at (c.popupIndex));
        ASSERT_EQ (rig.row->getPopupStep(), c.popupIndex) << c.name;

        float height = 0.2f;
        for (size_t n = 0; n < c.presses.size(); ++n)
        {
            const auto& press = c.presses[n];
            // Level before the click, so a click that must set nothing can be checked to leave it
            // exactly.
            const double before = rig.level (press.index);
            height += 0.1f;
            mouse.click (rig.row->at (press.index, height));
            if (press.sets)
                EXPECT_NEAR (rig.level (press.index), height, 0.02) << c.name << ", press " << n;
            else
                EXPECT_EQ (rig.level (press.index), before) << c.name << ", press " << n;
        }
        // Every case ends with no popup step, whichever click ended it.
        EXPECT_EQ (rig.row->getPopupStep(), -1) << c.name;
    }
}

TEST (MultiSlider_MouseCover, ThePanelDismissesItsOpenPopupWhenItGoes)
{
    RowRig rig;
    katest::SyntheticMouse mouse (*rig.row);
    mouse.popupClick (rig.row->at (2));
    ASSERT_EQ (rig.fakes.callOut.shown.size(), 1u);

    // A second popup replaces the first.
    mouse.popupClick (rig.row->at (6));
    // After the second popup the port still shows one call-out, now aimed at step 7.
    ASSERT_EQ (rig.fakes.callOut.shown.size(), 1u);
    auto* popup = dynamic_cast<kaModulator_PopupWaveSelector*> (rig.fakes.callOut.lastContent());
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->targetValueSlider.getComponent(), &rig.row->stepSliders[6]);

    // Destroying the panel must close the call-out it opened, emptying the fake port's list of
    // shown call-outs.
    rig.row.reset();
    EXPECT_TRUE (rig.fakes.callOut.shown.empty()) << "the call-out closes with the panel";
}

TEST (MultiSlider_MouseCover, HoveringAfterAReleaseThatNeverArrivedSetsNothing)
{
    RowRig rig;
    katest::SyntheticMouse mouse (*rig.row);
    mouse.press (rig.row->at (2, 0.5f));
    ASSERT_NEAR (rig.level (2), 0.5, 0.02);

    // The button goes up elsewhere; the pointer then hovers over the row.
    juce::ModifierKeys::currentModifiers = {};
    const auto p = rig.row->at (5, 0.8f);
    // Clearing the current modifiers makes this move show no button held; step 6 must keep 0
    // rather than follow the pointer as a drag would.
    rig.row->mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, rig.row.get(), rig.row.get(), juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ (rig.level (5), 0.0);
}

TEST (MultiSlider_MouseCover, TheWheelMovesTheStepUnderThePointer)
{
    RowRig rig;
    katest::SyntheticMouse mouse (*rig.row);
    rig.row->chosenWaveform = 4;
    rig.row->stepSliders[3].setValue (0.5);

    // Step 4 starts at 0.5 and step 3 is its neighbour; a wheel over step 4 raises only step 4 and
    // paints waveform 4 on it.
    mouse.wheel (rig.row->at (3), 0.5f);
    EXPECT_GT (rig.level (3), 0.5);
    EXPECT_EQ (rig.row->stepSliders[3].getTextValueSuffix(), "4") << "the chosen waveform is painted along";
    EXPECT_EQ (rig.level (2), 0.0);

    // A step that declines the wheel hands it back to the panel, which must not send it round again.
    rig.row->stepSliders[7].setEnabled (false);
    rig.row->stepSliders[7].setValue (0.5);
    // The level stays 0.5, and the call returning at all shows the wheel was not passed back and
    // forth.
    mouse.wheel (rig.row->at (7), 0.5f);
    EXPECT_EQ (rig.level (7), 0.5);
}

//==============================================================================
TEST (RealPointer, StepRowFollowsARealDrag)
{
    // Needs a display, since the row is put on the desktop and the real pointer moved over it.
    if (!katest::PointerDriver::isAvailable())
        GTEST_SKIP() << "no display";

    katest::TestProcessor tp;
    StepRow row;
    row.setSize (810, 200);
    row.bind (*tp.processor.parameterState);
    row.chosenWaveform = 6;

    katest::PointerDriver pointer;
    // Shown at screen position 100, 100. screenAt turns a step and level into screen coordinates
    // through the row's own at.
    pointer.showOnDesktop (row, { 100, 100 });
    ASSERT_TRUE (row.isShowing());

    const auto screenAt = [&] (int index, float level)
    { return row.localPointToGlobal (row.at (index, level).roundToInt()); };
    pointer.moveTo (screenAt (2, 0.8f));
    // press gives false without the X test extension; the row leaves the desktop before the skip.
    if (!pointer.press())
    {
        row.removeFromDesktop();
        GTEST_SKIP() << "no X test extension";
    }
    // Each move gets 50 ms of message handling, so the drag reaches the row between points; the
    // release gets 80 ms before the checks.
    katest::PointerDriver::pump (50);
    for (int i = 3; i <= 5; ++i)
    {
        pointer.moveTo (screenAt (i, 0.8f - 0.1f * (float) (i - 2)));
        katest::PointerDriver::pump (50);
    }
    pointer.release();
    katest::PointerDriver::pump (80);

    // Steps 3 to 6 take 0.8 down to 0.5 and waveform 6 in both suffix and parameter; steps 2 and 7
    // on either side stay 0.
    for (int i = 2; i <= 5; ++i)
    {
        EXPECT_NEAR (row.stepSliders[(size_t) i].getValue(), 0.8 - 0.1 * (i - 2), 0.02) << "step " << i + 1;
        EXPECT_EQ (row.stepSliders[(size_t) i].getTextValueSuffix(), "6") << "step " << i + 1;
        EXPECT_EQ (tp.rangeValue ("m1_sseq_w" + juce::String (i + 1)), 6.0f) << "step " << i + 1;
    }
    EXPECT_EQ (row.stepSliders[6].getValue(), 0.0);
    EXPECT_EQ (row.stepSliders[1].getValue(), 0.0);
    row.removeFromDesktop();
}
