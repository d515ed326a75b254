/*
 * Tests the resonator filter page. It covers the layout at 1000 x 700 of the LFO,
 * envelope-follower and drive header groups, the band-pass knobs, the mode selector and the knob
 * units. It also covers the Sync switch that swaps the free rate box for a sync-rate menu, the
 * combo box texts, the routing text that follows reso_mode, control names and tooltips, and how a
 * base colour spreads. Changes come from the message thread, from worker threads with message
 * pumping, from synthetic clicks and from undo. One test destroys both filter pages while host
 * changes are still queued, and the file ends with a binding audit and gallery images.
 */
#include "gui/filter/KaTrivex_FilterMode_Reso.h"
#include "gui/filter/KaTrivex_FilterMode_Dual.h"
#include "support/BindingAudit.h"
#include "support/Gallery.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Converts a value in the parameter's range to 0..1 and sets it with host notification.
void setParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* p = state.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

juce::Point<float> centreOf (juce::Component& root, juce::Component& c)
{
    // Gives c's centre in root's coordinates, for SyntheticMouse clicks.
    return root.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
}

/** "rate box" or "sync-rate menu", or both or neither, by what is visible. */
juce::String shownRate (KaTrivex_FilterMode_Reso& page)
{
    // Joins whatever is visible with " + ". The result is empty when neither control is shown.
    juce::StringArray shown;
    if (page.getRateBox().isVisible())
        shown.add ("rate box");
    if (page.getSyncRateMenu().isVisible())
        shown.add ("sync-rate menu");
    return shown.joinIntoString (" + ");
}
} // namespace

TEST (KaTrivex_FilterMode_Reso, LaysOutTheWorkedExample)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Reso page (*tp.processor.parameterState);
    page.setSize (1000, 700);

    using R = juce::Rectangle<int>;
    // Each entry is checked against the rectangle at the same index in `expected`.
    const std::pair<const char*, juce::Component*> parts[]{
        { "LFO caption", &page.getCaption (0) },
        { "Sync", &page.getSyncButton() },
        { "wave menu", &page.getWaveMenu() },
        { "rate box", &page.getRateBox() },
        { "sync-rate menu", &page.getSyncRateMenu() },
        { "phase box", &page.getPhaseBox() },
        { "EnvF caption", &page.getCaption (1) },
        { "attack box", &page.getFollowerBox (0) },
        { "release box", &page.getFollowerBox (1) },
        { "gain box", &page.getFollowerBox (2) },
        { "Drive caption", &page.getCaption (2) },
        { "drive level box", &page.getDriveLevelBox() },
        { "drive switch", &page.getDriveSwitch() },
        { "BP1", &page.getBandPassKnob (0) },
        { "BP2", &page.getBandPassKnob (1) },
        { "BP3", &page.getBandPassKnob (2) },
        { "mode selector", &page.getModeSelector() },
        { "Reso unit", &page.getKnobUnit (0) },
        { "Spread unit", &page.getKnobUnit (1) },
        { "LFO unit", &page.getKnobUnit (2) },
        { "EnvF unit", &page.getKnobUnit (3) },
        { "smooth box", &page.getCutoffSmoothBox() },
    };
    const R expected[]{
        // The rate box and the sync-rate menu share one cell, because only one of them is visible
        // at a time.
        R (13, 18, 85, 72),
        R (21, 121, 69, 58),
        R (110, 119, 84, 61),
        R (202, 119, 84, 61),
        R (202, 119, 84, 61),
        R (294, 119, 84, 61),
        R (396, 18, 85, 72),
        R (497, 119, 84, 61),
        R (589, 119, 84, 61),
        R (681, 119, 84, 61),
        R (783, 18, 85, 72),
        R (884, 119, 84, 61),
        R (789, 115, 72, 72),
        // The band-pass row starts left of its area (295): its centring remainder is negative.
        R (290, 244, 127, 262),
        R (437, 244, 127, 262),
        R (584, 244, 127, 262),
        R (304, 521, 392, 96),
        R (43, 259, 99, 324),
        R (154, 259, 99, 324),
        R (754, 293, 99, 324),
        R (865, 293, 99, 324),
        R (43, 618, 210, 57)
    };

    for (size_t i = 0; i < std::size (parts); ++i)
        EXPECT_EQ (parts[i].second->getBounds(), expected[i]) << parts[i].first;
    // The routing text sits below the mode selector, which ends at 521 + 96 = 617.
    EXPECT_EQ (page.getRoutingTextArea(), R (304, 631, 392, 57));

    // Under 100 pixels wide the margin is 0, yet cells keep clear of the caption and of each other.
    page.setSize (90, 100);
    EXPECT_GE (page.getWaveMenu().getX(), page.getCaption (0).getRight() + 1);
    EXPECT_GE (page.getPhaseBox().getX(), page.getRateBox().getRight() + 1);
    EXPECT_GE (page.getRateBox().getX(), page.getWaveMenu().getRight() + 1);
}

TEST (KaTrivex_FilterMode_Reso, SyncShowsEitherTheRateBoxOrTheSyncRateMenu)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    {
        // This page is never sized, so the choice of visible control does not depend on layout.
        KaTrivex_FilterMode_Reso page (state);
        EXPECT_EQ (shownRate (page), "rate box") << "sync off at the defaults";
    }

    setParameter (state, "reso_lfo_sync", 1.0f);
    KaTrivex_FilterMode_Reso page (state);
    page.setSize (1000, 700);
    EXPECT_EQ (shownRate (page), "sync-rate menu") << "sync on at opening";

    setParameter (state, "reso_lfo_sync", 0.0f);
    // A change made on the message thread applies at once, without pumping.
    EXPECT_EQ (shownRate (page), "rate box") << "host change on the message thread, at once";

    std::thread ([&]
                 { setParameter (state, "reso_lfo_sync", 1.0f); })
        .join();
    katest::TestProcessor::pumpMessages (50);
    EXPECT_EQ (shownRate (page), "sync-rate menu") << "host change from another thread";

    katest::SyntheticMouse mouse (page);
    // History left over from setup is pumped and cleared, and a new transaction is opened, so that
    // the click becomes its own undo step.
    tp.pumpPastHistoryClearing();
    tp.processor.undoManager.clearUndoHistory();
    tp.processor.undoManager.beginNewTransaction();
    mouse.click (centreOf (page, page.getSyncButton()));
    // Commits the click's change to the undo history. The next beginNewTransaction closes that
    // step before undo runs.
    tp.flushParameterTree(); // the click's undo step
    tp.processor.undoManager.beginNewTransaction();
    EXPECT_FLOAT_EQ (tp.rangeValue ("reso_lfo_sync"), 0.0f);
    EXPECT_EQ (shownRate (page), "rate box") << "a click";

    // After undo and pumping, sync is back to 1 and the menu is shown again.
    ASSERT_TRUE (tp.processor.undoManager.undo());
    katest::TestProcessor::pumpMessages (50);
    EXPECT_FLOAT_EQ (tp.rangeValue ("reso_lfo_sync"), 1.0f);
    EXPECT_EQ (shownRate (page), "sync-rate menu") << "undo";
}

TEST (KaTrivex_FilterMode_Reso, MenusShowTheirItems)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    KaTrivex_FilterMode_Reso page (state);
    // Items map parameter values to text: sync rate 0 to "1/64", 12 to "1/4" and 26 to "16/1";
    // wave 0 to "Sin" and 7 to "Rnd".
    EXPECT_EQ (page.getSyncRateMenu().getText(), "1/4") << "the default 12";
    EXPECT_EQ (page.getWaveMenu().getText(), "Sin") << "the default 0";

    struct Case
    {
        const char* id;
        float value;
        juce::ComboBox& menu;
        const char* text;
    };
    const Case cases[]{
        { "reso_lfo_syncrate", 26.0f, page.getSyncRateMenu(), "16/1" },
        { "reso_lfo_syncrate", 0.0f, page.getSyncRateMenu(), "1/64" },
        { "reso_lfo_syncrate", 12.0f, page.getSyncRateMenu(), "1/4" },
        { "reso_lfo_wave", 7.0f, page.getWaveMenu(), "Rnd" },
        { "reso_lfo_wave", 0.0f, page.getWaveMenu(), "Sin" },
    };
    for (const auto& c : cases)
    {
        setParameter (state, c.id, c.value);
        EXPECT_EQ (c.menu.getText(), c.text) << c.id << " = " << c.value;
    }

    // Item ids run one above the parameter value, so id 5 writes 4.
    page.getWaveMenu().setSelectedId (5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (tp.rangeValue ("reso_lfo_wave"), 4.0f) << "Curve1 writes 4";
}

TEST (KaTrivex_FilterMode_Reso, RoutingTextFollowsTheModeFromEverySource)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    setParameter (state, "reso_mode", 2.0f);
    KaTrivex_FilterMode_Reso page (state);
    page.setSize (1000, 700);
    EXPECT_EQ (page.getShownMode(), 2) << "at opening";
    // Checked before any pump, while the timer started at construction is still pending.
    EXPECT_TRUE (page.isTimerRunning()) << "a check is due"; // before any pump could let it run

    setParameter (state, "reso_mode", 1.0f);
    EXPECT_EQ (page.getShownMode(), 1) << "automation";
    EXPECT_EQ (KaTrivex_FilterMode_Reso::getRoutingText (page.getShownMode()), "LFO1(+) > BP1,  LFO2(+/-) > BP2,  LFO1(-) > BP3");

    katest::SyntheticMouse mouse (page);
    mouse.click (centreOf (page, page.getModeSelector().getButton (0)));
    // The shown mode follows the click at once. The parameter only follows after pumping.
    EXPECT_EQ (page.getShownMode(), 0) << "a click";
    katest::TestProcessor::pumpMessages (50); // the selector writes through its slider's async notification
    EXPECT_FLOAT_EQ (tp.rangeValue ("reso_mode"), 0.0f);

    // Waits until the timer stops, which shows that it runs once and then stops. The shown mode is
    // still 0 afterwards.
    EXPECT_TRUE (katest::TestProcessor::pumpMessagesUntil ([&]
                                                           { return !page.isTimerRunning(); }))
        << "the check runs once";
    EXPECT_EQ (page.getShownMode(), 0);
}

TEST (KaTrivex_FilterMode_Reso, ControlsCarryTheirNamesAndTooltips)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Reso page (*tp.processor.parameterState);

    // Each tuple holds a control, its expected name and its expected tooltip. Every control here
    // is cast to SettableTooltipClient to read the tooltip.
    const std::tuple<juce::Component*, const char*, const char*> controls[]{
        { &page.getBandPassKnob (1), "BP2", "BP2  :  sets the cutoff frequency of the bandpass filter unit2" },
        { &page.getRateBox(), "LFO Rate", "Rate  :  set the lfo speed" },
        { &page.getPhaseBox(), "Percent", "Phase  :  set the start points of lfo waveform" },
        { &page.getSyncRateMenu(), "LFO Sync Rate", "Sync Speed  :  toggles the bpm sync state of the lfo speedd" },
        { &page.getFollowerBox (0), "Attack", "Attack  :   sets the attack time of the envelope follower" },
        { &page.getFollowerBox (2), "Gain", "Gain  :  controls the gain level of the envelope follower output" },
        { &page.getDriveLevelBox(), "Gain", "Level  :  control the drive level" },
        { &page.getDriveSwitch(), "", "Drive OnOff  :   switches drive process on/off" },
        { &page.getCutoffSmoothBox(), "Cutoff Smooth", "Smooth  :   controls the cutoff change smoothness" },
        { &page.getSyncButton(), "", "" },
    };
    for (const auto& [control, name, tooltip] : controls)
    {
        EXPECT_EQ (control->getName(), name);
        // The Sync button is the one control with an empty name and an empty tooltip. It is found
        // by its component id instead.
        EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (control)->getTooltip(), tooltip) << name;
    }
    EXPECT_EQ (page.getSyncButton().getComponentID(), "lfosync");
    EXPECT_EQ (page.getKnobUnit (1).getMainKnob().getTooltip(), "Spread  :  sets the cutoff frequency of the bandpass filter unit2") << "verbatim";
    EXPECT_NE (dynamic_cast<KaTrivex_GuiCommon::SnapSlider_Center*> (&page.getKnobUnit (3).getMainKnob()), nullptr) << "EnvF snaps";

    // The drive level reads like the follower's gain.
    setParameter (*tp.processor.parameterState, "reso_drive_drive", 0.37f);
    setParameter (*tp.processor.parameterState, "reso_envf_gain", 0.37f);
    const auto text = [] (juce::Slider& s)
    { return KaTrivex_CLAF_NumbBoxSlider::displayFor (s.getName(), s.getValue()).text; };
    EXPECT_EQ (text (page.getDriveLevelBox()), "37");
    EXPECT_EQ (text (page.getDriveLevelBox()), text (page.getFollowerBox (2)));
}

TEST (KaTrivex_FilterMode_Reso, BaseColourReachesChildrenAndPopup)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Reso page (*tp.processor.parameterState);
    const juce::Colour base (0xffd2a059);
    page.setBaseColour (base);

    EXPECT_EQ (page.getMenuLookAndFeel().findColour (juce::PopupMenu::backgroundColourId), katest::designDarker (base, 0.6f).withAlpha ((juce::uint8) 0xcc));
    EXPECT_EQ (page.getBandPassKnob (0).findColour (juce::Slider::thumbColourId), base);
    EXPECT_EQ (page.getSyncButton().findColour (juce::TextButton::textColourOnId), katest::designBrighter (base, 0.1f));
    EXPECT_EQ (page.getSyncButton().findColour (juce::TextButton::buttonColourId), base.withAlpha ((juce::uint8) 0));
    EXPECT_EQ (page.getWaveMenu().findColour (juce::ComboBox::textColourId), katest::designBrighter (base, 0.2f));
    EXPECT_EQ (page.getCutoffSmoothBox().findColour (juce::Slider::textBoxTextColourId), katest::designBrighter (base, 0.2f));
    EXPECT_EQ (page.getDriveSwitch().findColour (juce::TextButton::buttonOnColourId), katest::designBrighter (base, 0.15f));
    EXPECT_EQ (page.getModeSelector().getBaseColour(), base);
    EXPECT_EQ (page.getKnobUnit (3).getBaseColour(), base);
    // Captions keep their fixed grey background when the base changes.
    EXPECT_EQ (page.getCaption (0).findColour (juce::Label::backgroundColourId), juce::Colour (0xff707070)) << "captions keep their grey";
}

// Host changes from another thread are still queued for the controls when the pages close: every
// attachment must go before its control, and none may fire afterwards.
TEST (FilterPagesClosing, WithHostChangesPendingTouchesNoFreedControl)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;

    // Round 0 writes 1 and round 1 writes 0, so every write in both rounds changes a value and
    // queues an update.
    for (int round = 0; round < 2; ++round)
    {
        auto reso = std::make_unique<KaTrivex_FilterMode_Reso> (state);
        auto dual = std::make_unique<KaTrivex_FilterMode_Dual> (state);
        // Writing from a worker thread queues the controls' updates on the message thread. After
        // the join, those updates are still pending.
        std::thread ([&]
                     {
                         for (const auto* id : { "reso_lfo_sync", "reso_mode", "reso_lfo_wave", "reso_bp2", "reso_reso_mod1",
                                                 "dual_route", "dual_offset_range", "dual_f2_onoff", "dual_f1_cf_mod2", "dual_f2_slope" })
                             setParameter (state, id, round == 0 ? 1.0f : 0.0f); })
            .join();
        // Both pages are destroyed before the pump, so the queued updates arrive after their
        // controls are gone.
        reso.reset();
        dual.reset();
        // Delivers whatever is still queued. The test passes only if no delivered update reaches a
        // destroyed control.
        katest::TestProcessor::pumpMessages (50);
    }
    SUCCEED() << "clean under AddressSanitizer";
}

TEST (BindingAudit, KaTrivex_FilterMode_Reso)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Reso page (*tp.processor.parameterState);
    // Twenty-seven bindings on the resonator page.
    KATEST_EXPECT_CLEAN_AUDIT (page.getBinders(), tp.processor, 27);
}

KATEST_GALLERY_SHEET (KaTrivex_FilterMode_Reso)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;

    {
        KaTrivex_FilterMode_Reso page (state);
        page.setSize (681, 264);
        page.setBaseColour (juce::Colour (0xff59bed2));
        sheet.add ("defaults: free rate, Mode 1", katest::renderComponent (page, 2.0f));
    }
    sheet.newRow();

    // Every value is set before the second page is built, so it opens synced, in mode 1, with
    // drive on.
    setParameter (state, "reso_lfo_sync", 1.0f);
    setParameter (state, "reso_mode", 1.0f);
    setParameter (state, "reso_drive_onoff", 1.0f);
    setParameter (state, "reso_drive_drive", 0.42f);
    setParameter (state, "reso_lfo_wave", 7.0f);
    setParameter (state, "reso_bp2", 0.8f);
    setParameter (state, "reso_envf_dep", 0.3f);
    KaTrivex_FilterMode_Reso page (state);
    page.setSize (681, 264);
    page.setBaseColour (juce::Colour (0xffd2a059));
    sheet.add ("synced 1/4, Mode 2, drive on, base 0xffd2a059", katest::renderComponent (page, 2.0f));
}
