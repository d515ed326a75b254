/*
 * Exercises KaTrivex_KnobUnitWithModPanel, a main knob above a buffered depth panel that holds two
 * modulation-depth knobs, through construction, value snapping, mouse drags, parameter binding,
 * layout, colouring and rendering. attachParameters takes three parameter ids in the order main
 * knob, depth knob 0, depth knob 1. The drag tests show that the binding runs both ways: a drag
 * writes the parameter, and a host write moves the knob. Drag tests size the unit first so the
 * knobs have bounds to hit. They also map knob centres into the unit's coordinates, because the
 * depth knobs sit inside the depth panel rather than directly in the unit.
 */
#include "gui/filter/KaTrivex_KnobUnitWithModPanel.h"
#include "support/BindingAudit.h"
#include "support/Gallery.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
// The expected rotary start and end angles are written as multiples of pi.
constexpr float pi = juce::MathConstants<float>::pi;
// Ids for one unit in attach order: the main knob, then depth knob 0 ("filt_amp_m1"), then depth
// knob 1 ("filt_amp_m2"), as the drag test below confirms.
const juce::StringArray ampIds{ "filt_amp", "filt_amp_m1", "filt_amp_m2" };

/** Centre of depth knob `index` in the unit's coordinates. */
juce::Point<float> depthKnobCentre (KaTrivex_KnobUnitWithModPanel& unit, int index)
{
    // The knob's parent is the depth panel, so its own centre must be mapped through getLocalPoint
    // into the unit's space before a synthetic mouse aimed at the unit can hit it.
    auto& knob = unit.getDepthPanel().getKnob (index);
    return unit.getLocalPoint (&knob, knob.getLocalBounds().getCentre()).toFloat();
}

// Takes a value in the parameter's own range, converts it to 0..1 and sets it with host
// notification, so attachments react as they would to host automation.
void setParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* p = state.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}
} // namespace

TEST (KaTrivex_KnobUnitWithModPanel, BuildsCaptionedMainKnobAndTheDepthPair)
{
    // Both variants are built. Snap false gives a plain knob with the normal look-and-feel, and
    // snap true gives a centre-snap slider with the bipolar look-and-feel. The depth pair must
    // come out identical either way.
    for (const bool snap : { false, true })
    {
        KaTrivex_KnobUnitWithModPanel unit (snap ? "Pan" : "Cutoff", "Cutoff :  sets the cutoff frequency of the filter", snap);
        auto& main = unit.getMainKnob();
        EXPECT_EQ (main.getName(), snap ? "Pan" : "Cutoff");
        EXPECT_EQ (main.getTooltip(), "Cutoff :  sets the cutoff frequency of the filter");
        EXPECT_EQ (main.getParentComponent(), &unit);
        EXPECT_EQ (dynamic_cast<KaTrivex_GuiCommon::SnapSlider_Center*> (&main) != nullptr, snap);
        EXPECT_EQ (dynamic_cast<KaTrivex_CLAF_BipolarKnob*> (&main.getLookAndFeel()) != nullptr, snap);
        EXPECT_EQ (dynamic_cast<KaTrivex_CLAF_NormalKnob*> (&main.getLookAndFeel()) != nullptr, !snap);
        EXPECT_TRUE (unit.isOpaque());
        EXPECT_TRUE (unit.getDepthPanel().isOpaque());
        // A non-null cached image means the depth panel renders through a buffer rather than
        // repainting its knobs each time.
        EXPECT_NE (unit.getDepthPanel().getCachedComponentImage(), nullptr) << "the depth pair is buffered";

        for (int i = 0; i < 2; ++i)
        {
            auto& knob = unit.getDepthPanel().getKnob (i);
            SCOPED_TRACE (knob.getName());
            // The depth knobs are named "1" and "2" from i + 1, and both carry the same tooltip
            // whatever the unit's caption.
            EXPECT_EQ (knob.getName(), juce::String (i + 1));
            EXPECT_EQ (knob.getTooltip(), "modulation depth") << "whatever the caption";
            EXPECT_TRUE (knob.isVisible());
            EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
            EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
            const auto rotary = knob.getRotaryParameters();
            // Rotation sweeps from 1.05 pi to 2.95 pi, 1.9 pi in all, and stopAtEnd false lets a
            // drag carry on past the ends.
            EXPECT_FLOAT_EQ (rotary.startAngleRadians, 1.05f * pi);
            EXPECT_FLOAT_EQ (rotary.endAngleRadians, 2.95f * pi);
            EXPECT_FALSE (rotary.stopAtEnd);
            EXPECT_NE (dynamic_cast<KaTrivex_CLAF_ModKnob*> (&knob.getLookAndFeel()), nullptr);
            // A vertical-drag cursor plus fixed velocity settings: velocity mode starts off but
            // the user can swap it on.
            EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
            EXPECT_FALSE (knob.getVelocityBasedMode());
            EXPECT_DOUBLE_EQ (knob.getVelocitySensitivity(), 1.0);
            EXPECT_EQ (knob.getVelocityThreshold(), 1);
            EXPECT_DOUBLE_EQ (knob.getVelocityOffset(), 0.028);
            EXPECT_TRUE (knob.getVelocityModeIsSwappable());
        }
    }
}

TEST (KaTrivex_KnobUnitWithModPanel, SnapsDepthToZeroAndTheCentreSnapKnobToTheMiddle)
{
    KaTrivex_KnobUnitWithModPanel plain ("Cutoff", {}, false);
    KaTrivex_KnobUnitWithModPanel centred ("Pan", {}, true);
    auto& depth = plain.getDepthPanel().getKnob (1);
    // Every case passes the same drag mode, absoluteDrag, to snapValue.
    const auto drag = juce::Slider::absoluteDrag;

    struct Case
    {
        const char* what;
        juce::Slider& slider;
        double attempted, expected;
    };
    const Case cases[]{
        { "depth just under the centre", depth, 0.4991, 0.5 },
        { "depth just over the centre", depth, 0.5009, 0.5 },
        { "depth exactly 0.499", depth, 0.499, 0.499 },
        { "depth exactly 0.501", depth, 0.501, 0.501 },
        { "depth far off", depth, 0.48, 0.48 },
        { "centre snap 0.48", centred.getMainKnob(), 0.48, 0.5 },
        { "centre snap exactly 0.47 (0.47f lies below it)", centred.getMainKnob(), 0.47, 0.5 },
        { "centre snap exactly 0.53", centred.getMainKnob(), 0.53, 0.53 },
        { "plain unit 0.48", plain.getMainKnob(), 0.48, 0.48 },
    };

    // Exact equality: a snapped value must be exactly 0.5, and an unsnapped one must come back
    // unchanged.
    for (const auto& c : cases)
        EXPECT_EQ (c.slider.snapValue (c.attempted, drag), c.expected) << c.what;
}

// A 50-pixel upward drag on depth knob 1 must raise only "filt_amp_m2" above 0.6, leaving
// "filt_amp_m1" at 0.5 and "filt_amp" at 1.0. A host write then proves the reverse path, to depth
// knob 0.
TEST (KaTrivex_KnobUnitWithModPanel, DraggingDepthKnobTwoMovesTheSecondPartnerOnly)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    KaTrivex_KnobUnitWithModPanel unit ("Amp", {}, false);
    // 99 x 146 is the size the layout test below checks as the SVF page size.
    unit.setSize (99, 146);
    unit.attachParameters (state, ampIds);

    katest::SyntheticMouse mouse (unit);
    const auto from = depthKnobCentre (unit, 1);
    mouse.dragFromTo (from, from.translated (0.0f, -50.0f));

    // The pressed component confirms the drag started on depth knob 1, not on the panel or on the
    // other knob.
    EXPECT_EQ (mouse.getPressedComponent(), &unit.getDepthPanel().getKnob (1));
    EXPECT_GT (tp.rangeValue ("filt_amp_m2"), 0.6f);
    EXPECT_FLOAT_EQ (tp.rangeValue ("filt_amp_m1"), 0.5f);
    EXPECT_FLOAT_EQ (tp.rangeValue ("filt_amp"), 1.0f);

    setParameter (state, "filt_amp_m1", 0.25f);
    EXPECT_DOUBLE_EQ (unit.getDepthPanel().getKnob (0).getValue(), 0.25) << "and the host reaches knob 1";
}

// Attaching twice must leave only the second set of three bindings. A downward drag moves
// "filt_pan_m2" below 0.4 without touching "filt_amp_m2", and host writes to the old ids no longer
// reach the knobs.
TEST (KaTrivex_KnobUnitWithModPanel, SecondAttachReplacesEveryEarlierBinding)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    KaTrivex_KnobUnitWithModPanel unit ("Pan", {}, true);
    unit.setSize (99, 146);
    unit.attachParameters (state, ampIds);
    unit.attachParameters (state, { "filt_pan", "filt_pan_m1", "filt_pan_m2" });

    ASSERT_NE (unit.getBinder(), nullptr);
    // Three rather than six: the earlier bindings are not kept alongside the new ones.
    EXPECT_EQ (unit.getBinder()->getBindings().size(), 3u);

    katest::SyntheticMouse mouse (unit);
    const auto from = depthKnobCentre (unit, 1);
    mouse.dragFromTo (from, from.translated (0.0f, 50.0f));
    EXPECT_LT (tp.rangeValue ("filt_pan_m2"), 0.4f);
    EXPECT_FLOAT_EQ (tp.rangeValue ("filt_amp_m2"), 0.5f) << "the first binding is gone";

    setParameter (state, "filt_amp", 0.2f);
    setParameter (state, "filt_amp_m1", 0.9f);
    EXPECT_DOUBLE_EQ (unit.getMainKnob().getValue(), 0.5) << "follows filt_pan, not filt_amp";
    EXPECT_DOUBLE_EQ (unit.getDepthPanel().getKnob (0).getValue(), 0.5);
}

// Each case gives the unit size and the expected bounds of the main knob, the depth panel, and
// both depth knobs in the panel's coordinates.
TEST (KaTrivex_KnobUnitWithModPanel, LayoutAtTheEdges)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        const char* what;
        int w, h;
        R main, depth, knob1, knob2;
    };
    const Case cases[]{
        // 95 wide, 104 high; top 2 + 104 + 7; side 30, gap 12, offset 12.
        { "SVF page size", 99, 146, R (2, 2, 95, 104), R (0, 113, 99, 32), R (13, 1, 30, 30), R (55, 1, 30, 30) },
        // Narrower than 4: no knob; the depth panel spans the width, the pair overhangs both sides.
        { "narrower than 4", 3, 50, R (2, 2, 0, 0), R (0, 4, 3, 45), R (-41, 1, 43, 43), R (2, 1, 43, 43) },
        // Knob height 105 reaches past H - 1: the depth panel sits at H - 1 with no height.
        { "knob below H - 1", 100, 60, R (2, 2, 96, 105), R (0, 59, 100, 0), R (43, 1, 0, 0), R (56, 1, 0, 0) },
        // Depth panel 50 x 32: offset trunc((48 - 6 - 60) / 2) = -9, so knob 1 starts at -8.
        { "negative pair offset", 50, 89, R (2, 2, 46, 50), R (0, 56, 50, 32), R (-8, 1, 30, 30), R (28, 1, 30, 30) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KaTrivex_KnobUnitWithModPanel unit ("Cutoff", {}, false);
        unit.setSize (c.w, c.h);
        auto& depth = unit.getDepthPanel();
        EXPECT_EQ (unit.getMainKnob().getBounds(), c.main);
        EXPECT_EQ (depth.getBounds(), c.depth);
        EXPECT_EQ (depth.getKnob (0).getBounds(), c.knob1);
        EXPECT_EQ (depth.getKnob (1).getBounds(), c.knob2);
        // In the SVF case the margins are 13 on the left against 99 - 85 = 14 on the right. In the
        // negative-offset case they are -8 against 50 - 58 = -8. A difference of 1 is allowed for
        // truncation.
        const auto leftMargin = depth.getKnob (0).getX(), rightMargin = depth.getWidth() - depth.getKnob (1).getRight();
        EXPECT_LE (std::abs (leftMargin - rightMargin), 1) << "the pair stays centred";
    }
}

// setBaseColour gives the main knob's thumb and text box outline the base itself. The depth knobs
// get a brighter variant for track and thumb, and the base at alpha 0x4c for outline and
// highlight. Their rotary outline and text stay a fixed white and grey that ignore the base.
TEST (KaTrivex_KnobUnitWithModPanel, BaseColourReachesMainKnobAndDepthPair)
{
    const juce::Colour base (0xffd2596e);
    KaTrivex_KnobUnitWithModPanel unit ("Cutoff", {}, false);
    unit.setBaseColour (base);

    EXPECT_EQ (unit.getMainKnob().findColour (juce::Slider::thumbColourId), base);
    EXPECT_EQ (unit.getMainKnob().findColour (juce::Slider::textBoxOutlineColourId), base);
    for (int i = 0; i < 2; ++i)
    {
        auto& knob = unit.getDepthPanel().getKnob (i);
        EXPECT_EQ (knob.findColour (juce::Slider::trackColourId), katest::designBrighter (base, 0.1f));
        EXPECT_EQ (knob.findColour (juce::Slider::thumbColourId), katest::designBrighter (base, 0.1f));
        EXPECT_EQ (knob.findColour (juce::Slider::textBoxOutlineColourId), base.withAlpha ((juce::uint8) 0x4c));
        EXPECT_EQ (knob.findColour (juce::Slider::textBoxHighlightColourId), base.withAlpha ((juce::uint8) 0x4c));
        EXPECT_EQ (knob.findColour (juce::Slider::rotarySliderOutlineColourId), juce::Colour (0xffffffff));
        EXPECT_EQ (knob.findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xff969696));
    }
}

// The audit must find exactly three clean bindings, one per id.
TEST (BindingAudit, KaTrivex_KnobUnitWithModPanel)
{
    katest::TestProcessor tp;
    KaTrivex_KnobUnitWithModPanel unit ("Amp", {}, false);
    unit.attachParameters (*tp.processor.parameterState, ampIds);
    ASSERT_NE (unit.getBinder(), nullptr);
    KATEST_EXPECT_CLEAN_AUDIT (*unit.getBinder(), tp.processor, 3);
}

// The depth panel on its own binds through a binder that the caller creates and keeps; two ids
// give two bindings.
TEST (BindingAudit, KaTrivex_ModKnobPanel)
{
    katest::TestProcessor tp;
    KaTrivex_ModKnobPanel panel;
    KaParamBinder binder (*tp.processor.parameterState);
    panel.attachParameters (binder, "svf_cf_mod1", "svf_cf_mod2");
    KATEST_EXPECT_CLEAN_AUDIT (binder, tp.processor, 2);
}

// Renders each unit in four widget states at scale 2, one row per unit. Knob values are set
// without notification, so no parameter is involved.
KATEST_GALLERY_SHEET (KaTrivex_KnobUnitWithModPanel)
{
    using katest::WidgetState;
    struct Unit
    {
        const char* caption;
        bool snap;
        double main, depth1, depth2;
        juce::Colour base;
    };
    const Unit units[]{
        { "Cutoff", false, 0.7, 0.25, 0.8, juce::Colour (0xff59bed2) },
        { "Pan", true, 0.5, 0.5, 0.5, juce::Colour (0xff59bed2) },
        { "Amp", false, 1.0, 0.0, 1.0, juce::Colour (0xffd2a059) },
    };

    for (const auto& u : units)
    {
        for (const auto state : { WidgetState::rest, WidgetState::hover, WidgetState::pressed, WidgetState::disabled })
        {
            KaTrivex_KnobUnitWithModPanel unit (u.caption, {}, u.snap);
            unit.setSize (99, 146);
            unit.setBaseColour (u.base);
            unit.getMainKnob().setValue (u.main, juce::dontSendNotification);
            unit.getDepthPanel().getKnob (0).setValue (u.depth1, juce::dontSendNotification);
            unit.getDepthPanel().getKnob (1).setValue (u.depth2, juce::dontSendNotification);

            // Hover on the main knob, a press on depth knob "2", or the whole unit disabled.
            juce::Component* target = &unit.getMainKnob();
            if (state == WidgetState::pressed)
                target = &unit.getDepthPanel().getKnob (1);
            else if (state == WidgetState::disabled)
                target = &unit;
            // The widget state holds only until scoped goes out of scope at the end of the loop
            // body, after the render.
            const katest::ScopedWidgetState scoped (*target, state);
            // The depth panel keeps a cached image, so it is repainted to take in the values and
            // state set above before the unit is rendered.
            unit.getDepthPanel().repaint();
            sheet.add (juce::String (u.caption) + " (" + katest::toString (state) + ")", katest::renderComponent (unit, 2.0f));
        }
        sheet.newRow();
    }
}
