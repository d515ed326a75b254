/*
 * Tests the step-rate mode look and feel, which draws a toggle as two side-by-side segments
 * labelled "0" and "1" in place of the button text. The static segmentsFor splits a width and
 * height into left and right rectangles and reports whether they fit, and textAreaFor turns a
 * segment into an integer text box. When painted, the segment matching the toggle is filled with
 * the on colour and the other is outlined, with label colours mirrored to match. Further tests
 * check that the labels keep their own button's geometry even right after another button's
 * background paint, and that very small buttons draw nothing.
 */
#include "gui/lookandfeel/KaModule_CLAF_StepRateModeButton.h"
#include "support/LookAndFeelRig.h"

#include <gtest/gtest.h>

using katest::RecordedFill;
using katest::WidgetState;

namespace
{
// The step-LFO control panel's colours.
const juce::Colour buttonOff (0xff505050), buttonOn (0xffdddddd), textOff (0xff505050), textOn (0xff000000);

struct StepRateRig : katest::LookAndFeelRig<KaModule_CLAF_StepRateModeButton>
{
    // The button text is empty here; the labels come from the look and feel.
    StepRateRig (int w, int h, bool on = false)
        : LookAndFeelRig ({}, w, h)
    {
        setButtonColours (buttonOff, buttonOn, textOff, textOn);
        widget.setToggleState (on, juce::dontSendNotification);
    }
};

/** Equal within float noise (strokes come back a few ulps off the pixel grid). */
bool nearRect (juce::Rectangle<float> a, juce::Rectangle<float> b, float tolerance = 1.0e-3f)
{
    return std::abs (a.getX() - b.getX()) < tolerance && std::abs (a.getY() - b.getY()) < tolerance
           && std::abs (a.getRight() - b.getRight()) < tolerance && std::abs (a.getBottom() - b.getBottom()) < tolerance;
}

/** Labels "0" and "1" with their colours and the boxes they were drawn in. */
std::pair<const katest::RecordedText*, const katest::RecordedText*> labels (const katest::Recording& rec)
{
    return { rec.findText ("0"), rec.findText ("1") };
}
} // namespace

TEST (KaModule_CLAF_StepRateModeButton, SegmentsAndTextAreasOfA60By20Button)
{
    juce::Rectangle<float> left, right;
    // At 60 x 20, each segment is 29 wide, inset half a pixel at the outer edges, and the right
    // segment starts at 30, half a pixel past the left one's right edge at 29.5.
    ASSERT_TRUE (KaModule_CLAF_StepRateModeButton::segmentsFor (60, 20, left, right));
    EXPECT_EQ (left, juce::Rectangle<float> (0.5f, 0.5f, 29.0f, 19.0f));
    EXPECT_EQ (right, juce::Rectangle<float> (30.0f, 0.5f, 29.0f, 19.0f));
    // The half-pixel segment (0.5..29.5 by 0.5..19.5) becomes the integer text box (0, 1, 29, 18).
    EXPECT_EQ (KaModule_CLAF_StepRateModeButton::textAreaFor (left), juce::Rectangle<int> (0, 1, 29, 18));
    EXPECT_EQ (KaModule_CLAF_StepRateModeButton::textAreaFor (right), juce::Rectangle<int> (30, 1, 29, 18));

    const katest::ScopedDefaultLookAndFeel embedded;
    StepRateRig rig (60, 20);
    rig.setText ("Mode"); // never drawn
    const auto rec = rig.record();
    // allText joins the recorded texts with "|" in draw order, so "0" is drawn before "1" and
    // "Mode" never appears.
    EXPECT_EQ (rec.allText(), "0|1");
    const auto [zero, one] = labels (rec);
    ASSERT_TRUE (zero != nullptr && one != nullptr);
    EXPECT_EQ (zero->font.getTypefaceName(), "Roboto Bold");
    EXPECT_TRUE (zero->font.isBold());
    // The 18 matches the text area's height from textAreaFor.
    EXPECT_FLOAT_EQ (zero->font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Roboto Bold", 12.0f)) << "trunc (0.7 x 18)";
    // 14.5 and 44.5 are the centres of text boxes 0..29 and 30..59.
    EXPECT_NEAR (zero->bounds.getCentreX(), 14.5f, 0.75f);
    EXPECT_NEAR (one->bounds.getCentreX(), 44.5f, 0.75f);
}

TEST (KaModule_CLAF_StepRateModeButton, ActiveSegmentFilledOtherOutlinedMirroredWhenOn)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    const juce::Rectangle<float> leftSeg (0.5f, 0.5f, 29.0f, 19.0f), rightSeg (30.0f, 0.5f, 29.0f, 19.0f);
    struct Case
    {
        bool on;
        WidgetState state;
        juce::Colour outline;
    };
    // The filled segment always uses the on colour. The outline lights only on hover, including
    // when on, and stays off when disabled.
    const Case cases[]{
        { false, WidgetState::rest, buttonOff },
        { false, WidgetState::hover, buttonOn },
        { true, WidgetState::rest, buttonOff },
        { true, WidgetState::hover, buttonOn },
        { true, WidgetState::disabled, buttonOff },
    };
    for (auto c : cases)
    {
        StepRateRig rig (60, 20, c.on);
        const auto rec = rig.record (c.state);
        const auto what = juce::String ("on ") + (c.on ? "1 " : "0 ") + katest::toString (c.state);
        const auto paths = rec.fillsOfKind (RecordedFill::Kind::path);
        ASSERT_EQ (paths.size(), 2u) << what;
        EXPECT_EQ (paths[0].colour(), buttonOn) << what;
        // Off fills the left segment and on fills the right.
        EXPECT_TRUE (nearRect (paths[0].bounds, c.on ? rightSeg : leftSeg)) << what << " filled " << paths[0].bounds.toString();
        EXPECT_EQ (paths[1].colour(), c.outline) << what;
        // The outline's 1-pixel stroke adds half a pixel on every side of the segment.
        EXPECT_TRUE (nearRect (paths[1].bounds, (c.on ? leftSeg : rightSeg).expanded (0.5f))) << what << " outlined " << paths[1].bounds.toString();

        const auto [zero, one] = labels (rec);
        ASSERT_TRUE (zero != nullptr && one != nullptr) << what;
        // The label in the filled segment uses text-on and the label in the outlined one uses
        // text-off.
        EXPECT_EQ (zero->colour, c.on ? textOff : textOn) << what;
        EXPECT_EQ (one->colour, c.on ? textOn : textOff) << what;
    }
}

TEST (KaModule_CLAF_StepRateModeButton, LabelsSitInTheirOwnSegmentsInAnyPaintOrder)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaModule_CLAF_StepRateModeButton laf;
    juce::TextButton small, large;
    small.setSize (60, 20);
    large.setSize (200, 40);

    // Only drawButtonText is called, so label placement is checked without a background paint of
    // the same button beforehand.
    const auto textOnly = [&laf] (juce::TextButton& b)
    {
        return katest::recordCall (b.getWidth(), b.getHeight(), [&] (juce::Graphics& g)
                                   { laf.drawButtonText (g, b, false, false); });
    };

    // Before any background paint, and after another button's.
    for (auto paintLargeFirst : { false, true })
    {
        // In the second pass the 200 x 40 button's background is painted first, yet the small
        // button's labels must keep the 60 x 20 positions and 12-point font.
        if (paintLargeFirst)
            (void) katest::recordCall (200, 40, [&] (juce::Graphics& g)
                                       { laf.drawButtonBackground (g, large, {}, false, false); });
        const auto rec = textOnly (small);
        const auto [zero, one] = labels (rec);
        ASSERT_TRUE (zero != nullptr && one != nullptr) << "after the large one " << paintLargeFirst;
        EXPECT_NEAR (zero->bounds.getCentreX(), 14.5f, 0.75f) << paintLargeFirst;
        EXPECT_NEAR (one->bounds.getCentreX(), 44.5f, 0.75f) << paintLargeFirst;
        EXPECT_FLOAT_EQ (zero->font.getHeight(), KaCLAF_Base::fontHeightForPoints ("Roboto Bold", 12.0f)) << paintLargeFirst;
    }
}

TEST (KaModule_CLAF_StepRateModeButton, TooSmallForSegmentsDrawsNothing)
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaModule_CLAF_StepRateModeButton laf;
    // A normal 60 x 20 paint comes first, so the tiny buttons are drawn right after a successful
    // layout.
    juce::TextButton previous;
    previous.setSize (60, 20);
    previous.setLookAndFeel (&laf);
    (void) katest::recordComponent (previous);

    for (auto size : { juce::Point<int> (2, 20), juce::Point<int> (60, 1), juce::Point<int> (4, 20) })
    {
        juce::TextButton b;
        b.setSize (size.x, size.y);
        b.setLookAndFeel (&laf);
        const auto rec = katest::recordComponent (b);
        // A width of 2 or less, or a height of 1 or less, draws no fills and no text, while 4 x 20
        // still draws both.
        const auto small = size.x <= 2 || size.y <= 1;
        EXPECT_EQ (rec.fills.empty(), small) << size.toString();
        EXPECT_EQ (rec.texts.empty(), small) << size.toString();
        b.setLookAndFeel (nullptr);
    }
    previous.setLookAndFeel (nullptr);
}
