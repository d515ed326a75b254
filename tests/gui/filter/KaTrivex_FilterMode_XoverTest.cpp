/*
 * Tests the three-band crossover page and its parts: a frequency strip above three band units,
 * where each band holds five knob units and a mute/solo/bypass switch strip, and the strip holds
 * two crossover knobs with frequency labels. Each test builds components against a TestProcessor's
 * parameter state, sizes them and compares bounds, texts, bindings, colours or rendered pixels
 * with fixed expected values. The solo test clicks with a synthetic mouse and pumps the message
 * loop so binding updates land before toggle states are read. Binding audits count the parameters
 * bound, and gallery sheets render the components at the design sizes.
 */
#include "gui/filter/KaTrivex_FilterMode_Xover.h"
#include "support/BindingAudit.h"
#include "support/Gallery.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;
using Band = KaTrivex_FilterMode_Xover_BandUnit;
using Switches = KaTrivex_FilterMode_Xover_msbButton;
using FreqPanel = KaTrivex_FilterMode_Xover_XFreqPanel;

// Takes a value in the parameter's own range and normalises it with convertTo0to1 before setting
// it, so listeners see the change the way a host edit arrives. The id must exist in the state.
void setParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* p = state.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

// Maps c's centre from c's own coordinates into root's and returns it as a float point, so a
// SyntheticMouse attached to root hits c through any nesting.
juce::Point<float> centreOf (juce::Component& root, juce::Component& c)
{
    return root.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
}
} // namespace

TEST (KaTrivex_FilterMode_Xover, PageLayoutKeepsItsConstantsAndTheOverhangingStrip)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Xover page (*tp.processor.parameterState);

    // Each case pairs a page size with the expected strip and band rectangles. The strip starts at
    // (1, 1) but keeps the full page width, so it ends one pixel past the right edge.
    struct Case
    {
        int w, h;
        R strip, low, mid, high;
    };
    const Case cases[]{
        { 681, 264, R (1, 1, 681, 49), R (2, 58, 222, 206), R (228, 58, 223, 206), R (455, 58, 224, 206) },
        { 600, 300, R (1, 1, 600, 56), R (2, 65, 195, 235), R (201, 65, 196, 235), R (401, 65, 197, 235) }, // 0.333333: 199, not 200
        { 600, 20, R (1, 1, 600, 0), R (2, 9, 195, 11), R (201, 9, 196, 11), R (401, 9, 197, 11) },         // strip lower than 5
    };
    for (const auto& c : cases)
    {
        // Packs the size into one trace number, e.g. 681 x 264 prints 681264, so a failure names
        // its case.
        SCOPED_TRACE (c.w * 1000 + c.h);
        page.setSize (c.w, c.h);
        EXPECT_EQ (page.getFrequencyPanel().getBounds(), c.strip);
        EXPECT_EQ (page.getBand (0).getBounds(), c.low);
        EXPECT_EQ (page.getBand (1).getBounds(), c.mid);
        EXPECT_EQ (page.getBand (2).getBounds(), c.high);
    }

    page.setSize (681, 264);
    // Separators are checked only at the design size.
    const auto elements = katest::pathElements (page.getSeparators());
    ASSERT_EQ (elements.size(), 6u);
    // Start points of the six path elements: a horizontal line at y 53 across the width, then
    // vertical lines at x 226 and 453. These sit in the gaps between bands (LOW ends at 224 and
    // MID starts at 228; MID ends at 451 and HIGH starts at 455), and each runs to y 266, below
    // the 264-pixel page.
    const juce::Point<float> expected[]{ { 0, 53 }, { 681, 53 }, { 226, 55 }, { 226, 266 }, { 453, 55 }, { 453, 266 } };
    for (size_t i = 0; i < elements.size(); ++i)
        EXPECT_EQ (elements[i].points.front(), expected[i]) << i;
}

TEST (KaTrivex_FilterMode_Xover, BandUnitAndSwitchStripLayouts)
{
    katest::TestProcessor tp;
    Band band (*tp.processor.parameterState, 0);
    // 222 x 206 is the LOW band's size on the page at 681 x 264.
    band.setSize (222, 206);

    EXPECT_EQ (band.getCaption().getBounds(), R (80, 8, 62, 32));
    // Drive is the large centre knob (70 x 108). Width and pan sit in the upper corners, mix and
    // level in the lower corners, each in a 58 x 91 unit at x 5 or x 159.
    const std::pair<int, R> units[]{ { Band::driveUnit, R (76, 53, 70, 108) }, { Band::widthUnit, R (5, 6, 58, 91) }, { Band::panUnit, R (159, 6, 58, 91) }, { Band::mixUnit, R (5, 109, 58, 91) }, { Band::levelUnit, R (159, 109, 58, 91) } };
    for (const auto& [unit, area] : units)
        EXPECT_EQ (band.getKnobUnit (unit).getBounds(), area) << band.getKnobUnit (unit).getMainKnob().getName();
    EXPECT_EQ (band.getSwitches().getBounds(), R (76, 168, 70, 26));

    auto& strip = band.getSwitches();
    // Button bounds are relative to the strip at (76, 168): three 21-pixel buttons one pixel
    // apart, at x 2, 24 and 46.
    EXPECT_EQ (strip.getButton (Switches::mute).getBounds(), R (2, 1, 21, 24));
    EXPECT_EQ (strip.getButton (Switches::solo).getBounds(), R (24, 1, 21, 24));
    EXPECT_EQ (strip.getButton (Switches::bypass).getBounds(), R (46, 1, 21, 24));

    // 195 x 235 is the LOW band's size on a 600 x 300 page.
    band.setSize (195, 235);
    EXPECT_EQ (band.getCaption().getBounds(), R (91, 9, 13, 37)) << "the inset follows the height";
}

TEST (KaTrivex_FilterMode_Xover, BandsCarryTheirCaptionsTooltipsAndIds)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Xover page (*tp.processor.parameterState);

    // Captions follow band index order 0, 1, 2.
    const char* const captions[]{ "LOW", "MID", "HIGH" };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (page.getBand (i).getCaption().getText(), captions[i]);

    auto& band = page.getBand (0);
    // Tooltips compare exactly, so doubled spaces and the trailing space after Drive's text
    // matter.
    const std::pair<int, const char*> tooltips[]{
        { Band::driveUnit, "Drive :  adjusts the drive level " },
        { Band::panUnit, "Pan :  sets the panning position" },
        { Band::mixUnit, "Dry/Wet  :  controls the proportion of mix between input signals and processed signals" },
        { Band::levelUnit, "Level  :  controls the output level of this frequency band" },
        { Band::widthUnit, "Stereo Width  :  controls the stereo width ( 0 to 200% : center = 100% )" },
    };
    for (const auto& [unit, tooltip] : tooltips)
        EXPECT_EQ (band.getKnobUnit (unit).getMainKnob().getTooltip(), tooltip);
    // The dynamic_cast to SnapSlider_Center tells whether a knob snaps: it must give null for
    // Drive and non-null for Width.
    EXPECT_EQ (dynamic_cast<KaTrivex_GuiCommon::SnapSlider_Center*> (&band.getKnobUnit (Band::driveUnit).getMainKnob()), nullptr) << "Drive does not snap";
    EXPECT_NE (dynamic_cast<KaTrivex_GuiCommon::SnapSlider_Center*> (&band.getKnobUnit (Band::widthUnit).getMainKnob()), nullptr) << "Width snaps";

    auto& strip = band.getSwitches();
    const std::pair<int, const char*> switches[]{ { Switches::mute, "Mute  :  toggles the mute state" }, { Switches::solo, "Solo  :  toggles the solo state" }, { Switches::bypass, "Bypass  :  toggles the bypass state" } };
    for (const auto& [index, tooltip] : switches)
        EXPECT_EQ (strip.getButton (index).getTooltip(), tooltip);

    // Scans the binder's bindings for the control's address and returns its parameter id. An
    // unbound control gives an empty string, which fails the comparison.
    const auto boundTo = [] (const KaParamBinder& binder, juce::Component& control)
    {
        for (const auto& b : binder.getBindings())
            if (b.control == &control)
                return b.paramId;
        return juce::String();
    };
    // Ids combine the band name and the switch, so MID bypass is xover_mid_byp and HIGH solo is
    // xover_high_solo.
    EXPECT_EQ (boundTo (page.getBand (1).getSwitches().getBinder(), page.getBand (1).getSwitches().getButton (Switches::bypass)), "xover_mid_byp");
    EXPECT_EQ (boundTo (page.getBand (2).getSwitches().getBinder(), page.getBand (2).getSwitches().getButton (Switches::solo)), "xover_high_solo");
}

// The page and the bands run no code on a click: the processor's interlock reaches the other
// switches through their bindings alone.
TEST (KaTrivex_FilterMode_Xover, SoloShowsWhatTheInterlockDoesToTheOtherSwitches)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Xover page (*tp.processor.parameterState);
    page.setSize (681, 264);
    // LOW is muted first so the test can show that soloing it clears the mute.
    setParameter (*tp.processor.parameterState, "xover_low_mute", 1.0f);

    katest::SyntheticMouse mouse (page);
    mouse.click (centreOf (page, page.getBand (0).getSwitches().getButton (Switches::solo)));
    // Lets the parameter write and the interlock's follow-on writes reach the buttons before their
    // toggle states are read.
    katest::TestProcessor::pumpMessages (50);

    EXPECT_EQ (tp.rangeValue ("xover_low_solo"), 1.0f);
    // Reads what a button shows, not the parameter value, so the check covers the binding path
    // back to the GUI.
    const auto shown = [&] (int band, int index)
    { return page.getBand (band).getSwitches().getButton (index).getToggleState(); };
    EXPECT_TRUE (shown (0, Switches::solo));
    EXPECT_FALSE (shown (0, Switches::mute)) << "a soloed band is unmuted";
    EXPECT_TRUE (shown (1, Switches::mute));
    EXPECT_TRUE (shown (2, Switches::mute));

    // Soloing HIGH moves the solo: LOW loses it and is muted again, and HIGH unmutes.
    mouse.click (centreOf (page, page.getBand (2).getSwitches().getButton (Switches::solo)));
    katest::TestProcessor::pumpMessages (50);
    EXPECT_FALSE (shown (0, Switches::solo)) << "one solo at a time";
    EXPECT_TRUE (shown (0, Switches::mute));
    EXPECT_FALSE (shown (2, Switches::mute));
}

TEST (KaTrivex_FilterMode_Xover, FrequencyStripLayoutAndLabels)
{
    katest::TestProcessor tp;
    FreqPanel panel (*tp.processor.parameterState);
    // The bare panel has no bindings yet, so label 0 shows the text for value 0, about 50 Hz.
    // Label 1 already reads 1399.99Hz, the same text as value 0 for index 1 in the cases below.
    EXPECT_EQ (panel.getLabel (0).getText(), FreqPanel::frequencyText (0, 0.0f)) << "before binding: value 0";
    EXPECT_NEAR (panel.getLabel (0).getText().getFloatValue(), 50.0f, 0.011f);
    EXPECT_EQ (panel.getLabel (1).getText(), "1399.99Hz") << "cut, not rounded";

    panel.setSize (600, 60);
    EXPECT_EQ (panel.getKnob (0).getBounds(), R (115, 24, 60, 60));
    EXPECT_EQ (panel.getKnob (1).getBounds(), R (424, 24, 60, 60));
    EXPECT_EQ (panel.getCaptionArea (0), R (229, 24, 64, 28));
    EXPECT_EQ (panel.getCaptionArea (1), R (305, 24, 64, 28));
    EXPECT_EQ (panel.getLabel (0).getBounds(), R (13, 21, 87, 36));
    EXPECT_EQ (panel.getLabel (1).getBounds(), R (499, 21, 87, 36));
    EXPECT_FLOAT_EQ (panel.getStrokeThickness(), 2.4f);
    // The split marker's path starts at y 9.
    EXPECT_FLOAT_EQ (katest::pathElements (panel.getSplitMarker()).front().points.front().y, 9.0f);

    // Values are normalised positions. For index 0 each quarter step multiplies the frequency by
    // about 2.26: 50, 112.9, 254.95, 575.7 Hz.
    const std::tuple<int, float, const char*> cases[]{
        { 0, 0.25f, "112.9Hz" },
        { 0, 0.5f, "254.95Hz" },
        { 0, 0.75f, "575.7Hz" },
        { 1, 0.0f, "1399.99Hz" },
    };
    for (const auto& [index, value, text] : cases)
    {
        panel.updateFrequencyLabels (index, value);
        EXPECT_EQ (panel.getLabel (index).getText(), text) << index << " at " << value;
    }

    // Only indices 0 and 1 exist, so index 2 is ignored and both labels keep their last texts.
    panel.updateFrequencyLabels (2, 0.5f);
    EXPECT_EQ (panel.getLabel (0).getText(), "575.7Hz") << "an unknown index changes nothing";
    EXPECT_EQ (panel.getLabel (1).getText(), "1399.99Hz");

    // Above 10 kHz six significant digits leave one decimal.
    const auto high = FreqPanel::frequencyText (1, 0.9f);
    // Five digits before the point means the value is at least 10 kHz. The part after the point
    // includes the "Hz" suffix, so three characters at most leaves at most one decimal.
    EXPECT_EQ (high.upToFirstOccurrenceOf (".", false, false).length(), 5) << high;
    EXPECT_LE (high.fromFirstOccurrenceOf (".", false, false).length(), 3) << high;
}

TEST (KaTrivex_FilterMode_Xover, LabelsFollowTheBoundParameters)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;
    KaTrivex_FilterMode_Xover page (state);
    // The page binds its strip's knobs itself, unlike the bare panel above.
    auto& panel = page.getFrequencyPanel();
    // 254.95Hz is the text for position 0.5, the low/mid default.
    EXPECT_EQ (panel.getLabel (0).getText(), "254.95Hz") << "default 0.5";

    setParameter (state, "xover_xfreq_lowmid", 0.25f);
    setParameter (state, "xover_xfreq_midhigh", 0.0f);
    // Read right after setParameter without pumping, so the bound labels update synchronously on
    // this thread.
    EXPECT_EQ (panel.getLabel (0).getText(), "112.9Hz");
    EXPECT_EQ (panel.getLabel (1).getText(), "1399.99Hz");
    EXPECT_EQ (panel.getKnob (0).getComponentID(), "xfreq1");
    EXPECT_EQ (panel.getKnob (1).getTooltip(), "Cross Freq ( Mid / High )  :  sets the crossover frequency");
}

TEST (KaTrivex_FilterMode_Xover, NewBaseColourReachesBandsAndStripButNotThePageLines)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Xover page (*tp.processor.parameterState);
    page.setSize (681, 264);

    auto& solo = page.getBand (1).getSwitches().getButton (Switches::solo);
    // Before any base colour is set, the on-fill is the on-text colour at alpha 0xd9.
    EXPECT_EQ (solo.findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xd974c8d9));
    EXPECT_EQ (solo.findColour (juce::TextButton::textColourOnId), juce::Colour (0xff74c8d9));

    const juce::Colour base (0xffd2596e);
    page.setBaseColour (base);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (page.getBand (i).getKnobUnit (Band::levelUnit).getBaseColour(), base) << i;
    // After the change, the on-fill is the base brightened by 0.2 at alpha 0xd9. Off-fill and
    // off-text stay fixed greys, and the crossover knob thumb is the base brightened by 0.3.
    EXPECT_EQ (solo.findColour (juce::TextButton::buttonOnColourId), katest::designBrighter (base, 0.2f).withAlpha ((juce::uint8) 0xd9));
    EXPECT_EQ (solo.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff505050));
    EXPECT_EQ (solo.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff606060));
    EXPECT_EQ (page.getFrequencyPanel().getKnob (0).findColour (juce::Slider::thumbColourId), katest::designBrighter (base, 0.3f));

    // The lines keep theme colour 0 (a 1.2 line across a pixel edge: 0.6 black over colour 2).
    const auto image = katest::renderComponent (page);
    // x 226 is the vertical separator between LOW and MID. coloursNear tolerates the antialiased
    // blend.
    EXPECT_TRUE (katest::coloursNear (katest::pixelAt (image, 226, 150), juce::Colour (0xff131416))) << katest::pixelAt (image, 226, 150).toDisplayString (true);
    // x 1 lies left of the LOW band, which starts at 2, so it shows the unchanged page background.
    EXPECT_EQ (katest::pixelAt (image, 1, 150), juce::Colour (0xff2f3337));
}

TEST (BindingAudit, KaTrivex_FilterMode_Xover)
{
    katest::TestProcessor tp;
    KaTrivex_FilterMode_Xover page (*tp.processor.parameterState);
    // Two crossover knobs plus 18 bindings in each of the three bands make 56.
    KATEST_EXPECT_CLEAN_AUDIT (page.getBinders(), tp.processor, 2 + 3 * 18);
}

TEST (BindingAudit, KaTrivex_FilterMode_Xover_BandUnit)
{
    katest::TestProcessor tp;
    Band band (*tp.processor.parameterState, 1);
    KATEST_EXPECT_CLEAN_AUDIT (band.getBinders(), tp.processor, 18);
}

KATEST_GALLERY_SHEET (KaTrivex_FilterMode_Xover)
{
    katest::TestProcessor tp;
    auto& state = *tp.processor.parameterState;

    {
        KaTrivex_FilterMode_Xover page (state);
        page.setSize (681, 264);
        sheet.add ("defaults", katest::renderComponent (page, 2.0f));
        sheet.newRow();
    }

    setParameter (state, "xover_xfreq_lowmid", 0.25f);
    setParameter (state, "xover_xfreq_midhigh", 0.8f);
    setParameter (state, "xover_mid_solo", 1.0f);
    setParameter (state, "xover_high_byp", 1.0f);
    setParameter (state, "xover_low_drive", 0.6f);
    setParameter (state, "xover_high_width_mod1", 0.9f);
    // Lets pending updates settle before the second page is built.
    katest::TestProcessor::pumpMessages (20);

    // Built after the changes, so this page must show the stored values from construction.
    KaTrivex_FilterMode_Xover page (state);
    page.setSize (681, 264);
    page.setBaseColour (juce::Colour (0xffd2a059));
    sheet.add ("MID solo, HIGH bypassed, moved; orange base", katest::renderComponent (page, 2.0f));
}

KATEST_GALLERY_SHEET (KaTrivex_FilterMode_Xover_BandUnit)
{
    katest::TestProcessor tp;
    // Only HIGH parameters move, so the LOW band at index 0 renders at its defaults.
    setParameter (*tp.processor.parameterState, "xover_high_mute", 1.0f);
    setParameter (*tp.processor.parameterState, "xover_high_pan", 0.2f);

    for (const int index : { 0, 2 })
    {
        Band band (*tp.processor.parameterState, index);
        band.setSize (222, 206);
        sheet.add (index == 0 ? "LOW at the defaults" : "HIGH muted, panned", katest::renderComponent (band, 2.0f));
    }
}

KATEST_GALLERY_SHEET (KaTrivex_FilterMode_Xover_msbButton)
{
    katest::TestProcessor tp;
    Switches strip (*tp.processor.parameterState);
    strip.setSize (70, 26);
    sheet.add ("all off", katest::renderComponent (strip, 3.0f));
    // dontSendNotification calls no listeners, so only the drawn state of S changes for the
    // render.
    strip.getButton (Switches::solo).setToggleState (true, juce::dontSendNotification);
    sheet.add ("S on", katest::renderComponent (strip, 3.0f));
}

KATEST_GALLERY_SHEET (KaTrivex_FilterMode_Xover_XFreqPanel)
{
    katest::TestProcessor tp;
    FreqPanel panel (*tp.processor.parameterState);
    // The bare panel is bound here by hand; the page does this itself.
    panel.getBinder().bind (panel.getKnob (0), "xover_xfreq_lowmid");
    panel.getBinder().bind (panel.getKnob (1), "xover_xfreq_midhigh");

    for (const int w : { 681, 600 })
    {
        // 681 x 49 is the strip's size on the page at the design size.
        panel.setSize (w, w == 681 ? 49 : 60);
        sheet.add (juce::String (w) + (w == 681 ? " x 49 (on the page)" : " x 60"), katest::renderComponent (panel, 2.0f));
    }
}
