/*
 * Exercises KaTrivex_LevelPanPanel, which stacks an Amp knob unit above a Pan knob unit and binds
 * both to the parameter state passed to its constructor, so no attach call is needed. The tests
 * check each unit's caption, tooltip, snap type and starting value, the panel's buffering and base
 * colour, and the layout at several sizes including the editor's 124 x 268. They also cover a drag
 * on the amp unit's second depth knob, a binding audit over all six bindings, and a rendered
 * gallery.
 */
#include "gui/filter/KaTrivex_LevelPanPanel.h"
#include "support/BindingAudit.h"
#include "support/Gallery.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;

// Converts a range value to 0..1 before a notifying set, so the panel's bindings react as they
// would to host automation.
void setParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* p = state.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}
} // namespace

TEST (KaTrivex_LevelPanPanel, BuildsTheAmpUnitOverThePanUnit)
{
    katest::TestProcessor tp;
    KaTrivex_LevelPanPanel panel (*tp.processor.parameterState);

    auto& amp = panel.getAmpUnit().getMainKnob();
    auto& pan = panel.getPanUnit().getMainKnob();
    EXPECT_EQ (amp.getName(), "Amp");
    EXPECT_EQ (amp.getTooltip(), "AMP  :   sets the amp level of filter output");
    // Only the pan knob is a centre-snap slider.
    EXPECT_EQ (dynamic_cast<KaTrivex_GuiCommon::SnapSlider_Center*> (&amp), nullptr);
    EXPECT_EQ (pan.getName(), "Pan");
    EXPECT_EQ (pan.getTooltip(), "Pan  :   sets the pan position of filter output");
    EXPECT_NE (dynamic_cast<KaTrivex_GuiCommon::SnapSlider_Center*> (&pan), nullptr);
    // The main knobs read 1.0 and 0.5 straight after construction, with no value set by the test.
    EXPECT_DOUBLE_EQ (amp.getValue(), 1.0);
    EXPECT_DOUBLE_EQ (pan.getValue(), 0.5);
    EXPECT_TRUE (panel.isOpaque());
    EXPECT_NE (panel.getCachedComponentImage(), nullptr);

    const juce::Colour base (0xffd2a059);
    panel.setBaseColour (base);
    EXPECT_EQ (amp.findColour (juce::Slider::thumbColourId), base);
    EXPECT_EQ (pan.findColour (juce::Slider::thumbColourId), base);
}

// The same panel is resized for every case, so each layout depends on the current size alone. At
// 100 x 100 the units are 66 x 45 at x 17, with a gap of 52 - 48 = 4. At 0 x 0 both collapse to
// empty rectangles at the origin.
TEST (KaTrivex_LevelPanPanel, LayoutCentresThePairWithEqualMargins)
{
    katest::TestProcessor tp;
    KaTrivex_LevelPanPanel panel (*tp.processor.parameterState);

    struct Case
    {
        int w, h;
        R amp, pan;
    };
    const Case cases[]{
        { 100, 100, R (17, 3, 66, 45), R (17, 52, 66, 45) },
        { 10, 100, R (1, 3, 8, 45), R (1, 52, 8, 45) },
        // The editor's size: x 21, unit height 121, gap 10, amp y trunc (16 x 0.5).
        { 124, 268, R (21, 8, 82, 121), R (21, 139, 82, 121) },
        { 0, 0, R (0, 0, 0, 0), R (0, 0, 0, 0) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        panel.setSize (c.w, c.h);
        EXPECT_EQ (panel.getAmpUnit().getBounds(), c.amp);
        EXPECT_EQ (panel.getPanUnit().getBounds(), c.pan);
    }
}

// On the editor-sized panel, a 40-pixel upward drag on the amp unit's depth knob 1 must raise
// "filt_amp_m2" alone. "filt_amp_m1" and the pan unit's "filt_pan_m2" stay at 0.5.
TEST (KaTrivex_LevelPanPanel, AmpDepthKnobTwoMovesTheM2Partner)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    KaTrivex_LevelPanPanel panel (state);
    panel.setSize (124, 268);

    auto& knob = panel.getAmpUnit().getDepthPanel().getKnob (1);
    // The knob sits two levels down, inside the unit's depth panel, so its centre is mapped into
    // the panel's coordinates for the synthetic mouse.
    const auto from = panel.getLocalPoint (&knob, knob.getLocalBounds().getCentre()).toFloat();
    katest::SyntheticMouse mouse (panel);
    mouse.dragFromTo (from, from.translated (0.0f, -40.0f));

    EXPECT_EQ (mouse.getPressedComponent(), &knob);
    EXPECT_GT (tp.rangeValue ("filt_amp_m2"), 0.6f);
    EXPECT_FLOAT_EQ (tp.rangeValue ("filt_amp_m1"), 0.5f);
    EXPECT_FLOAT_EQ (tp.rangeValue ("filt_pan_m2"), 0.5f);

    // A host write to "filt_pan_m1" must reach the pan unit's depth knob 0.
    setParameter (state, "filt_pan_m1", 0.2f);
    EXPECT_FLOAT_EQ ((float) panel.getPanUnit().getDepthPanel().getKnob (0).getValue(), 0.2f);
}

TEST (BindingAudit, KaTrivex_LevelPanPanel)
{
    katest::TestProcessor tp;
    KaTrivex_LevelPanPanel panel (*tp.processor.parameterState);
    // Two units with three parameters each give six bindings across the panel's binders.
    KATEST_EXPECT_CLEAN_AUDIT (panel.getBinders(), tp.processor, 6);
}

// The default panel lives in its own scope and is destroyed before the parameters move. The later
// panels are built after the writes, so they show values read at construction, each in one of two
// base colours.
KATEST_GALLERY_SHEET (KaTrivex_LevelPanPanel)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;

    {
        KaTrivex_LevelPanPanel panel (state);
        panel.setSize (124, 268);
        sheet.add ("defaults", katest::renderComponent (panel, 2.0f));
    }

    setParameter (state, "filt_amp", 0.6f);
    setParameter (state, "filt_pan", 0.2f);
    setParameter (state, "filt_amp_m1", 0.9f);
    setParameter (state, "filt_pan_m2", 0.1f);
    for (const auto base : { juce::Colour (0xff59bed2), juce::Colour (0xffd2a059) })
    {
        KaTrivex_LevelPanPanel panel (state);
        panel.setSize (124, 268);
        panel.setBaseColour (base);
        sheet.add ("moved, base " + base.toDisplayString (false), katest::renderComponent (panel, 2.0f));
    }
}
