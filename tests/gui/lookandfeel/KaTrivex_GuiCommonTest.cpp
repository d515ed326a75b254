/*
 * Checks the shared panel base: the eight default theme colours, how setBaseColour writes entry
 * four and triggers a recolour, that the panel area stays empty until a resize lays it out, the
 * slider settings setupKnob applies, and the band in which the centre-snapping slider pulls values
 * to 0.5. CountingPanel is the only subclass used. It counts recolours and fills the panel area
 * from resized, so a call to setSize is what lays it out.
 */
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"
#include "gui/lookandfeel/KaCLAF_Base.h"

#include <gtest/gtest.h>

namespace
{
// Minimal concrete panel. updateColours only counts its calls, and resized forwards to
// updateLayout, which copies the local bounds into both panel area fields. The using declarations
// expose those fields to the tests.
struct CountingPanel : KaTrivex_GuiCommon
{
    int colourUpdates = 0;
    void updateColours() override { ++colourUpdates; }
    void updateLayout() override
    {
        panelArea = getLocalBounds();
        panelAreaF = panelArea.toFloat();
    }
    void resized() override { updateLayout(); }

    using KaTrivex_GuiCommon::panelArea;
    using KaTrivex_GuiCommon::panelAreaF;
};
} // namespace

TEST (KaTrivex_CommonColor, StartsWithTheEightDefaults)
{
    const KaTrivex_CommonColor colours;
    const juce::uint32 expected[]{ 0xff000000, 0xff616161, 0xff2f3337, 0xff0b0d0e, 0xff59bed2, 0xff121212, 0xff606060, 0x50eb6ea0 };
    for (int i = 0; i < KaTrivex_CommonColor::numThemeColours; ++i)
        EXPECT_EQ (colours.themeColour[(size_t) i].getARGB(), expected[i]) << "theme colour " << i;
    EXPECT_EQ (colours.getBaseColour().getARGB(), 0xff59bed2u);
}

TEST (KaTrivex_GuiCommon, SetBaseColourStoresEntryFourAndAlwaysRecolours)
{
    CountingPanel panel;
    panel.setBaseColour (juce::Colour (0xff123456));
    EXPECT_EQ (panel.themeColour[4].getARGB(), 0xff123456u);
    EXPECT_EQ (panel.colourUpdates, 1);
    // Setting the same colour a second time still counts, so setBaseColour does not compare
    // against the stored value.
    panel.setBaseColour (juce::Colour (0xff123456));
    EXPECT_EQ (panel.colourUpdates, 2) << "an unchanged colour still recolours";
    for (size_t i : { 0u, 1u, 2u, 3u, 5u, 6u, 7u })
        EXPECT_EQ (panel.themeColour[i], KaTrivex_CommonColor::getDefaultThemeColours()[i]);
}

TEST (KaTrivex_GuiCommon, PanelAreaIsEmptyUntilLaidOut)
{
    CountingPanel panel;
    // No layout has run yet, so both areas are still default-constructed rectangles.
    EXPECT_TRUE (panel.panelArea.isEmpty());
    EXPECT_TRUE (panel.panelAreaF.isEmpty());
    // setSize reaches updateLayout through the resized override, which fills both areas from the
    // 120 by 80 bounds.
    panel.setSize (120, 80);
    EXPECT_EQ (panel.panelArea, juce::Rectangle<int> (0, 0, 120, 80));
    EXPECT_EQ (panel.panelAreaF, juce::Rectangle<float> (0, 0, 120, 80));
}

TEST (KaTrivex_GuiCommon, SetupKnobGivesTheCommonKnobSettings)
{
    CountingPanel panel;
    KaCLAF_Base laf;
    juce::Slider knob;
    panel.setupKnob (knob, &laf, "Cutoff", "Cutoff  :  sets the cutoff");

    EXPECT_EQ (knob.getParentComponent(), &panel);
    EXPECT_TRUE (knob.isVisible());
    // Being the last child means setupKnob appends the knob above any existing siblings.
    EXPECT_EQ (panel.getIndexOfChildComponent (&knob), panel.getNumChildComponents() - 1);
    EXPECT_EQ (knob.getName(), "Cutoff");
    EXPECT_EQ (knob.getTooltip(), "Cutoff  :  sets the cutoff");
    EXPECT_EQ (&knob.getLookAndFeel(), &laf);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (knob.isTextBoxEditable() == false);
    EXPECT_EQ (knob.getMinimum(), 0.0);
    EXPECT_EQ (knob.getMaximum(), 1.0);
    EXPECT_EQ (knob.getInterval(), 0.0);

    const auto rotary = knob.getRotaryParameters();
    // The arc runs from 1.3 pi to 2.7 pi, a 1.4 pi sweep, and stopAtEnd is false.
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, 1.3f * juce::MathConstants<float>::pi);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, 2.7f * juce::MathConstants<float>::pi);
    EXPECT_FALSE (rotary.stopAtEnd);

    EXPECT_EQ (knob.findColour (juce::Slider::rotarySliderOutlineColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxOutlineColourId).getARGB(), 0xff000000u);
    // Worked per channel: 89 / 1.1 = 80.9 gives 0x50, 190 / 1.1 = 172.7 gives 0xac, and 210 / 1.1
    // = 190.9 gives 0xbe.
    EXPECT_EQ (knob.findColour (juce::Slider::thumbColourId).getARGB(), 0xff50acbeu) << "0x59, 0xbe, 0xd2 times 1/1.1, truncated";
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxTextColourId).getARGB(), 0xffccccccu);
    // Detaches the knob from the local look-and-feel before the locals are destroyed.
    knob.setLookAndFeel (nullptr);
}

TEST (KaTrivex_GuiCommon, SetupKnobKeepsTheBaseColoursAlpha)
{
    CountingPanel panel;
    // A half-transparent base is written straight into entry four, so no recolour runs. The thumb
    // keeps alpha 0x80 while its RGB is scaled as in the previous test.
    panel.themeColour[4] = juce::Colour (0x8059bed2);
    juce::Slider knob;
    // A null look-and-feel and an empty tooltip are both accepted.
    panel.setupKnob (knob, nullptr, "Drive", {});
    EXPECT_EQ (knob.findColour (juce::Slider::thumbColourId).getARGB(), 0x8050acbeu);
}

TEST (KaTrivex_GuiCommon, SnapSliderSnapsStrictlyInsideTheWidenedBounds)
{
    KaTrivex_GuiCommon::SnapSlider_Center slider;
    struct Case
    {
        double in;
        double out;
    };
    // Snapping applies only strictly between the float bounds 0.47f and 0.53f taken as doubles.
    // 0.47f is about 0.4699999988, so 0.47 lies inside and 0.46999999 lies outside. 0.53f is about
    // 0.5299999714, so 0.5299999 snaps while 0.52999998 and 0.53 do not. The ends 0 and 1 pass
    // through unchanged.
    const Case cases[]{
        { 0.47, 0.5 }, // 0.47 (double) is above 0.47f widened
        { 0.48, 0.5 },
        { 0.52, 0.5 },
        { 0.5299999, 0.5 },
        { 0.46999999, 0.46999999 },
        { (double) 0.47f, (double) 0.47f }, // equal to the bound: not strictly inside
        { 0.53, 0.53 },
        { 0.52999998, 0.52999998 },
        { 0.0, 0.0 },
        { 1.0, 1.0 },
    };
    for (auto c : cases)
        EXPECT_EQ (slider.snapValue (c.in, juce::Slider::absoluteDrag), c.out) << c.in;
}
