/*
 * Tests the three-band EQ panel: its six knobs and power button, its layout at 196 x 296, that a
 * layout runs only when the size changes, centre snapping on the gain knobs, the power button
 * toggling eq_on, and the grey band symbols drawn by paint. EqRig builds a test processor and a
 * panel over its parameter state, then sizes the panel. Each test makes its own rig. The file ends
 * with a binding audit and gallery images in three states.
 */
#include "gui/filter/KaTrivex_EqPanel.h"
#include "support/BindingAudit.h"
#include "support/Gallery.h"
#include "support/RecordingContext.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using katest::designBrighter;
using katest::designDarker;
using R = juce::Rectangle<int>;
using Eq = KaTrivex_EqPanel;

// The panel's base before any setBaseColour. It is used to predict the construction thumb shade
// and the power button's on colour.
const juce::Colour defaultBase (0xff59bed2);

// Converts a value in the parameter's own range to 0..1 and sets it with host notification, so
// attached controls follow the change.
void setParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* p = state.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// Members are initialised in declaration order: tp, then state, which refers into tp, then the
// panel built over state. Reordering them would build the panel over an unconstructed state.
struct EqRig
{
    katest::TestProcessor tp;
    juce::AudioProcessorValueTreeState& state = *tp.processor.parameterState;
    Eq panel{ state };

    // The default 196 x 296 is the size the numbers in LayoutAtTheWorkedSize are worked for.
    explicit EqRig (int w = 196, int h = 296) { panel.setSize (w, h); }
};
} // namespace

TEST (KaTrivex_EqPanel, BuildsSixCentreSnappingKnobsAndThePowerButton)
{
    EqRig rig;
    auto& panel = rig.panel;

    for (int k = 0; k < Eq::numKnobs; ++k)
    {
        auto& knob = panel.getKnob (k);
        // Relies on the knob enum putting every gain at or after lowGain and every frequency
        // before it.
        const bool gain = k >= Eq::lowGain;
        SCOPED_TRACE (k);
        EXPECT_EQ (knob.getName(), gain ? "Gain" : "Freq");
        EXPECT_EQ (knob.getTooltip(), gain ? "Gain :  sets the amount of boost or cut" : "Freq  :  sets the center or turnover frequencies");
        EXPECT_NE (dynamic_cast<KaTrivex_GuiCommon::SnapSlider_Center*> (&knob), nullptr);
        EXPECT_NE (dynamic_cast<KaTrivex_CLAF_BipolarKnob*> (&knob.getLookAndFeel()), nullptr);
        EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
        // Until the first base colour the thumb keeps the construction shade.
        EXPECT_EQ (knob.findColour (juce::Slider::thumbColourId), designDarker (defaultBase, 0.1f));
    }

    auto& power = panel.getPowerButton();
    EXPECT_EQ (power.getTooltip(), "Power Button  :  toggles the on/off state of 3band equalizer");
    EXPECT_TRUE (power.getButtonText().isEmpty());
    EXPECT_NE (dynamic_cast<KaCLAF_PowerButton*> (&power.getLookAndFeel()), nullptr);
    EXPECT_FALSE (power.getToggleState());
    EXPECT_EQ (panel.getCaption().getText(), "EQ");
    EXPECT_TRUE (panel.isOpaque());
    // A non-null cached image shows that the panel is buffered to an image.
    EXPECT_NE (panel.getCachedComponentImage(), nullptr) << "buffered to an image";

    const juce::Colour other (0xffd2a059);
    panel.setBaseColour (other);
    // The thumb colour is checked on one knob only: after setBaseColour it equals the base
    // exactly.
    EXPECT_EQ (panel.getKnob (Eq::midFreq).findColour (juce::Slider::thumbColourId), other) << "the base replaces the construction shade";
    EXPECT_EQ (power.findColour (juce::TextButton::buttonOnColourId), designBrighter (other, 0.15f));
    EXPECT_EQ (power.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff000000));
}

TEST (KaTrivex_EqPanel, LayoutAtTheWorkedSize)
{
    EqRig rig;
    auto& panel = rig.panel;

    EXPECT_EQ (panel.getCaption().getBounds(), R (63, 14, 70, 33));
    EXPECT_EQ (panel.getPowerButton().getBounds(), R (27, 16, 29, 29));
    EXPECT_EQ (panel.getSymbolRowArea(), R (1, 67, 194, 29));

    const int columnX[]{ 12, 72, 132 };
    const Eq::Knob gains[]{ Eq::lowGain, Eq::midGain, Eq::highGain }, freqs[]{ Eq::lowFreq, Eq::midFreq, Eq::highFreq };
    const float boxX[]{ 20.0f, 80.0f, 140.0f };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE ("band " + juce::String (i));
        EXPECT_EQ (panel.getKnob (gains[i]).getBounds(), R (columnX[i], 116, 51, 56));
        EXPECT_EQ (panel.getKnob (freqs[i]).getBounds(), R (columnX[i], 209, 51, 56));
        // Symbol boxes step 60 pixels across, like the knob columns, and share the symbol row's y
        // and height.
        EXPECT_EQ (panel.getSymbolBox (i), juce::Rectangle<float> (boxX[i], 67.0f, 34.0f, 29.0f));
        EXPECT_EQ (katest::countSubPaths (panel.getSymbol (i)), 2) << "boost and cut";
        // A symbol may reach 0.35 of the box height (0.35 × 29) above and below its box, because a
        // bell's path bounds include its control points. The extra 0.01 absorbs rounding.
        EXPECT_TRUE (panel.getSymbolBox (i).expanded (0.01f, 0.35f * 29.0f + 0.01f).contains (panel.getSymbol (i).getBounds()));
    }
    // The thickness is 0.007 of the panel height: 0.007 × 296 = 2.072.
    EXPECT_FLOAT_EQ (panel.getStrokeThickness(), 2.072f);

    // Low shelf: boost and cut from 0.1h to 0.9h (the bell's bounds hold its control points, 0.35h beyond).
    const auto low = panel.getSymbol (0).getBounds();
    // The shelf spans 67 + 0.1 × 29 = 69.9 down to 67 + 0.9 × 29 = 93.1.
    EXPECT_NEAR (low.getY(), 67.0f + 0.1f * 29.0f, 1.0e-4f);
    EXPECT_NEAR (low.getBottom(), 67.0f + 0.9f * 29.0f, 1.0e-4f);

    rig.panel.setSize (196, 100);
    // 0.007 × 100 = 0.7, which is below the minimum of 1.
    EXPECT_FLOAT_EQ (panel.getStrokeThickness(), 1.0f) << "0.7 is raised to the minimum";
}

TEST (KaTrivex_EqPanel, RepeatedSizeLaysOutOnce)
{
    EqRig rig;
    auto& panel = rig.panel;
    // Constructing the rig sizes the panel once, which counts as the first layout.
    EXPECT_EQ (panel.getNumLayouts(), 1);

    // Neither a direct call to resized() nor a move at the same size adds to the count.
    panel.resized();
    panel.setBounds (40, 30, 196, 296); // moved, same size
    EXPECT_EQ (panel.getNumLayouts(), 1);

    panel.setSize (234, 268);
    EXPECT_EQ (panel.getNumLayouts(), 2);
    EXPECT_EQ (panel.getCaption().getBounds(), R (76, 13, 82, 29));
}

TEST (KaTrivex_EqPanel, KnobsSnapToTheCentreOnlyInsideTheBand)
{
    EqRig rig;
    auto& gain = rig.panel.getKnob (Eq::midGain);

    struct Case
    {
        double attempted, expected;
    };
    // The cases sit just inside and just outside the snapping band on each side of 0.5. A value
    // outside the band is kept as given.
    for (const auto& c : { Case{ 0.52, 0.5 }, Case{ 0.47, 0.5 }, Case{ 0.53, 0.53 }, Case{ 0.46, 0.46 } })
        EXPECT_EQ (gain.snapValue (c.attempted, juce::Slider::absoluteDrag), c.expected) << c.attempted;

    // A drag of 20 pixels down from 0.6 ends at 0.52 (250 pixels a turn) and writes 0.5.
    setParameter (rig.state, "eq_mid_g", 0.6f);
    // 20 pixels at 250 pixels a turn is 0.08, and 0.6 - 0.08 = 0.52 lies inside the band. A stored
    // 0.5 therefore shows that the drag path goes through snapValue.
    katest::SyntheticMouse mouse (rig.panel);
    const auto from = gain.getBounds().getCentre().toFloat();
    mouse.dragFromTo (from, from.translated (0.0f, 20.0f));
    // Confirms the drag landed on the knob and not on another child.
    EXPECT_EQ (mouse.getPressedComponent(), &gain);
    EXPECT_FLOAT_EQ (rig.tp.rangeValue ("eq_mid_g"), 0.5f);
}

TEST (KaTrivex_EqPanel, PowerClickTogglesTheParameterAndTheSymbolColour)
{
    EqRig rig;
    auto& panel = rig.panel;
    const auto powerArea = panel.getPowerButton().getBounds();
    const auto onColour = designBrighter (defaultBase, 0.15f);
    // Each call renders the panel afresh and counts the on-colour pixels inside the power button's
    // area.
    const auto onPixels = [&]
    { return katest::countPixelsNear (katest::renderComponent (panel), powerArea, onColour); };

    EXPECT_EQ (onPixels(), 0);
    // While off, the button draws no on-colour pixels and shows its symbol in black.
    const auto offPixels = katest::countPixelsNear (katest::renderComponent (panel), powerArea, juce::Colour (0xff000000));
    EXPECT_GT (offPixels, 20) << "the off symbol in theme colour 0";

    katest::SyntheticMouse mouse (panel);
    // Each click flips eq_on. The second click returns it to 0 and removes the on-colour pixels
    // again.
    mouse.click (powerArea.getCentre().toFloat());
    EXPECT_FLOAT_EQ (rig.tp.rangeValue ("eq_on"), 1.0f);
    EXPECT_GT (onPixels(), 20);

    mouse.click (powerArea.getCentre().toFloat());
    EXPECT_FLOAT_EQ (rig.tp.rangeValue ("eq_on"), 0.0f);
    EXPECT_EQ (onPixels(), 0);
}

TEST (KaTrivex_EqPanel, StrokesTheBandSymbolsInGrey)
{
    EqRig rig;
    auto& panel = rig.panel;
    // Records only the panel's own paint on a 196 x 296 context. Child components are not painted
    // into the recording.
    const auto recording = katest::recordCall (196, 296, [&] (juce::Graphics& g)
                                               { panel.paint (g); });

    std::vector<katest::RecordedFill> strokes;
    for (const auto& f : recording.fillsOfKind (katest::RecordedFill::Kind::path))
        strokes.push_back (f);
    // Exactly three path fills are expected, one per band symbol. ASSERT stops the test before the
    // loop could index past the end.
    ASSERT_EQ (strokes.size(), 3u);

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE ("band " + juce::String (i));
        EXPECT_EQ (strokes[(size_t) i].colour(), juce::Colour (0xff909090));
        // The allowance is the symbol box grown by the stroke thickness (2.072) on every side,
        // plus 0.35 of the box height vertically.
        const auto box = panel.getSymbolBox (i).expanded (2.072f, 0.35f * 29.0f + 2.072f);
        EXPECT_TRUE (box.contains (strokes[(size_t) i].bounds)) << strokes[(size_t) i].bounds.toString();
    }
    // The first fill in the recording is the panel background.
    EXPECT_EQ (recording.fillColours().front(), juce::Colour (0xff2f3337));
}

TEST (BindingAudit, KaTrivex_EqPanel)
{
    katest::TestProcessor tp;
    Eq panel (*tp.processor.parameterState);
    // Seven bindings: the six knobs and the power button.
    KATEST_EXPECT_CLEAN_AUDIT (panel.getBinder(), tp.processor, 7);
}

// Parameters are set before a panel is built, so each panel opens at those values. Each panel is
// scoped so that it is destroyed before the next one is built.
KATEST_GALLERY_SHEET (KaTrivex_EqPanel)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;

    {
        Eq panel (state);
        panel.setSize (234, 268);
        sheet.add ("defaults, off", katest::renderComponent (panel, 2.0f));
    }

    setParameter (state, "eq_on", 1.0f);
    setParameter (state, "eq_low_g", 0.8f);
    setParameter (state, "eq_mid_g", 0.2f);
    setParameter (state, "eq_hi_f", 0.9f);
    setParameter (state, "eq_low_f", 0.1f);
    {
        Eq panel (state);
        panel.setSize (234, 268);
        panel.setBaseColour (defaultBase);
        sheet.add ("on, moved", katest::renderComponent (panel, 2.0f));
    }
    {
        Eq panel (state);
        panel.setSize (234, 268);
        panel.setBaseColour (juce::Colour (0xffd2a059));
        // Holds the power button in its hover state for as long as this render runs.
        const katest::ScopedWidgetState hover (panel.getPowerButton(), katest::WidgetState::hover);
        sheet.add ("orange base, power hovered", katest::renderComponent (panel, 2.0f));
    }
}
