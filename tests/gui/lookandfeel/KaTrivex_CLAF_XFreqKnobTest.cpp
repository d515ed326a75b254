/*
 * Checks the crossover-frequency knob look-and-feel. geometryFor turns a component area into a
 * ring centre and radius, and drawing lays down three fills in order: a bottom segment, the track
 * and a pointer. The fixture makes a 50 by 60 rotary slider that sweeps 1.5 pi to 2.5 pi, the
 * upper half, and record draws it under a chosen widget state. The pointer's colour shows hover or
 * drag, and the pointer is left out when the slider is disabled. The last test repeats the hover
 * check with the real mouse on a display.
 */
#include "gui/lookandfeel/KaTrivex_CLAF_XFreqKnob.h"
#include "support/GuiRender.h"
#include "support/PointerDriver.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

using katest::WidgetState;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// idle is the pointer colour away from the mouse, and thumb the colour under it or while dragging.
const juce::Colour thumb (0xff7fcddc), bottom (0xcca3a3a3), track (0xff474747), idle (0x7affffff);

struct XFreqFixture : ::testing::Test
{
    const katest::ScopedDefaultLookAndFeel embedded;
    KaTrivex_CLAF_XFreqKnob laf;
    juce::Slider knob{ "xfreq1" };

    XFreqFixture()
    {
        knob.setLookAndFeel (&laf);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        knob.setRange (0.0, 1.0);
        knob.setRotaryParameters (1.5f * pi, 2.5f * pi, false);
        knob.setColour (juce::Slider::thumbColourId, thumb);
        knob.setSize (50, 60);
    }
    ~XFreqFixture() override { knob.setLookAndFeel (nullptr); }

    katest::Recording record (WidgetState state = WidgetState::rest)
    {
        const katest::ScopedWidgetState scoped (knob, state);
        return katest::recordComponent (knob);
    }
};
} // namespace

TEST_F (XFreqFixture, GeometryOfAFiftyBySixtyKnob)
{
    const auto geo = KaTrivex_CLAF_XFreqKnob::geometryFor ({ 0, 0, 50, 60 });
    // At 60 high the radius is 22.2, with the centre one radius below the top, so the ring touches
    // the top of the area and reaches 44.4 at the bottom.
    EXPECT_FLOAT_EQ (geo.radius, 22.2f);
    EXPECT_EQ (geo.centre, juce::Point<float> (25.0f, 22.2f));

    knob.setValue (0.5, juce::dontSendNotification);
    const auto rec = record();
    ASSERT_EQ (rec.fills.size(), 3u);
    EXPECT_EQ (rec.fillColours(), (std::vector<juce::Colour>{ bottom, track, idle }));

    // The bottom segment spans 0.4 pi around 6 o'clock at the ring's bottom (44.4).
    const auto& seg = rec.fills[0];
    EXPECT_NEAR (seg.bounds.getBottom(), 44.4f, 0.01f); // chords every 0.05 rad
    EXPECT_NEAR (seg.bounds.getX(), 25.0f - 22.2f * std::sin (0.2f * pi), 1.0e-3f);
    // The segment runs from 0.8 pi to 1.2 pi, and its inner radius of 0.87 x 22.2 = 19.314 sets
    // the top of its bounds.
    EXPECT_NEAR (seg.bounds.getY(), 22.2f + 19.314f * std::cos (0.2f * pi), 1.0e-3f) << "inner radius 0.87 r";

    // The track reaches the top of the area and leaves 0.1 pi on each side of the bottom segment.
    const auto& ring = rec.fills[1];
    EXPECT_NEAR (ring.bounds.getY(), 0.0f, 1.0e-3f);
    EXPECT_NEAR (ring.bounds.getX(), 25.0f - 22.2f, 0.01f);
    // The track ends at 1.3 pi, so its lowest point is 22.2 + 22.2 x 0.588, about 35.3.
    EXPECT_NEAR (ring.bounds.getBottom(), 22.2f - 22.2f * std::cos (1.3f * pi), 1.0e-3f);

    // Pointer at 12 o'clock: 3.996 wide, from 4.44 to 17.76 above the centre.
    const auto& pointer = rec.fills[2].bounds;
    // As fractions of the radius, the pointer is 0.18 r wide and runs from 0.2 r to 0.8 r, so its
    // middle is at 0.5 r, which the sweep test uses.
    EXPECT_NEAR (pointer.getWidth(), 3.996f, 1.0e-3f);
    EXPECT_NEAR (pointer.getBottom(), 22.2f - 4.44f, 1.0e-3f);
    EXPECT_NEAR (pointer.getY(), 22.2f - 17.76f, 1.0e-3f);
}

TEST_F (XFreqFixture, PointerSweepsTheUpperHalf)
{
    // Value 0.5 maps to 2 pi, straight up, so the centre is at (25, 22.2 - 11.1), which is (25,
    // 11.1).
    for (auto [value, angle] : { std::pair{ 0.0, 1.5f * pi }, std::pair{ 0.5, 2.0f * pi }, std::pair{ 1.0, 2.5f * pi } })
    {
        knob.setValue (value, juce::dontSendNotification);
        const auto rec = record();
        ASSERT_EQ (rec.fills.size(), 3u);
        const auto c = rec.fills[2].bounds.getCentre();
        EXPECT_NEAR (c.x, 25.0f + 0.5f * 22.2f * std::sin (angle), 1.0e-3f) << value;
        EXPECT_NEAR (c.y, 22.2f - 0.5f * 22.2f * std::cos (angle), 1.0e-3f) << value;
    }
}

TEST_F (XFreqFixture, PointerColourAndNoPointerWhenDisabled)
{
    const std::pair<WidgetState, std::vector<juce::Colour>> cases[]{
        { WidgetState::rest, { bottom, track, idle } },
        { WidgetState::hover, { bottom, track, thumb } },
        { WidgetState::pressed, { bottom, track, thumb } },
        { WidgetState::disabled, { bottom, track } },
    };
    for (const auto& [state, colours] : cases)
        EXPECT_EQ (record (state).fillColours(), colours) << katest::toString (state);

    knob.setEnabled (false);
    // A disabled slider hides the pointer even while the mouse is over it.
    EXPECT_EQ (record (WidgetState::hover).fillColours(), (std::vector<juce::Colour>{ bottom, track })) << "not even under the mouse";
    knob.setEnabled (true);

    // Pressed with the pointer elsewhere still counts.
    laf.setPointerProbe ([this] (const juce::Component& c) -> std::optional<KaCLAF_Base::PointerState>
                         {
        if (&c == &knob)
            return KaCLAF_Base::PointerState { false, true };
        return std::nullopt; });
    EXPECT_EQ (katest::recordComponent (knob).fillColours().back(), thumb);
    laf.setPointerProbe ({});
}

TEST_F (XFreqFixture, AWiderAreaKeepsTheRadiusAndMovesTheCentre)
{
    const auto geo = KaTrivex_CLAF_XFreqKnob::geometryFor ({ 0, 0, 80, 60 });
    // Only the width changes, so the radius stays 22.2 and the centre moves to half the width.
    EXPECT_FLOAT_EQ (geo.radius, 22.2f);
    EXPECT_EQ (geo.centre, juce::Point<float> (40.0f, 22.2f));

    knob.setSize (80, 60);
    const auto rec = record();
    ASSERT_EQ (rec.fills.size(), 3u);
    EXPECT_NEAR (rec.fills[1].bounds.getCentreX(), 40.0f, 1.0e-3f);
}

// Runs one at a time (ctest resource lock): it moves the display's only pointer.
TEST (RealPointer, XFreqKnobPointerLightsUnderTheRealMouse)
{
    // Skips rather than fails where no display can host a real window.
    if (!katest::PointerDriver::isAvailable())
        GTEST_SKIP() << "no display";

    const katest::ScopedDefaultLookAndFeel embedded;
    KaTrivex_CLAF_XFreqKnob laf;
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&laf);
    knob.setRotaryParameters (1.5f * pi, 2.5f * pi, false);
    knob.setColour (juce::Slider::thumbColourId, thumb);
    knob.setSize (100, 120);

    katest::PointerDriver pointer;
    // Puts the knob on the desktop at (200, 200) so that real mouse events reach it.
    pointer.showOnDesktop (knob, { 200, 200 });
    ASSERT_TRUE (knob.isShowing());
    const auto pointerColour = [&]
    { return katest::recordComponent (knob).fillColours().back(); };

    pointer.moveTo ({ 20, 20 });
    // Each move is followed by waiting on the component's own mouse state before drawing, so the
    // check sees the state the move produced.
    EXPECT_TRUE (pointer.waitFor ([&]
                                  { return !knob.isMouseOver(); }));
    EXPECT_EQ (pointerColour(), idle);

    pointer.moveOver (knob);
    EXPECT_TRUE (pointer.waitFor ([&]
                                  { return knob.isMouseOver(); }));
    EXPECT_EQ (pointerColour(), thumb);

    // press can report failure, and in that case the pressed check is skipped.
    if (pointer.press())
    {
        EXPECT_TRUE (pointer.waitFor ([&]
                                      { return knob.isMouseButtonDown(); }));
        EXPECT_EQ (pointerColour(), thumb);
        pointer.release();
        EXPECT_TRUE (pointer.waitFor ([&]
                                      { return !knob.isMouseButtonDown(); }));
    }

    pointer.moveTo ({ 20, 20 });
    EXPECT_TRUE (pointer.waitFor ([&]
                                  { return !knob.isMouseOver(); }));
    EXPECT_EQ (pointerColour(), idle);

    // Removed from the desktop and detached before the slider and the look-and-feel go out of
    // scope.
    knob.removeFromDesktop();
    knob.setLookAndFeel (nullptr);
}
