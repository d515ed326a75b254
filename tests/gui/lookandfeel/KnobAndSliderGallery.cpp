/*
 * Renders gallery sheets for each knob and slider look-and-feel, each across one or more names and
 * a set of values. Sliders are prepared in one of two ways: through setupKnob on a bare panel, or
 * through Widget, which fixes the style, the range 0 to 1, the size and the look-and-feel. Each
 * sheet then sets the colour ids it needs, positions the value without notification, and hands the
 * slider to sheet.addStates under a name-and-value caption. Every slider drops its look-and-feel
 * pointer before the sheet's local look-and-feel object goes out of scope.
 */
#include "gui/lookandfeel/KaCLAF_FxMixSlider.h"
#include "gui/lookandfeel/KaTrivex_CLAF_BalSlider.h"
#include "gui/lookandfeel/KaTrivex_CLAF_BipolarKnob.h"
#include "gui/lookandfeel/KaTrivex_CLAF_FlatKnob.h"
#include "gui/lookandfeel/KaTrivex_CLAF_ModKnob.h"
#include "gui/lookandfeel/KaTrivex_CLAF_NumbBoxSlider.h"
#include "gui/lookandfeel/KaTrivex_CLAF_XFreqKnob.h"
#include "gui/lookandfeel/KaTrivex_GuiCommon.h"
#include "support/Gallery.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// Same value as the default theme's base colour (entry four), so the sheets draw in the default
// theme.
const juce::Colour base (0xff59bed2);

// Empty subclass that only serves as the parent component setupKnob attaches the knobs to.
struct Panel : KaTrivex_GuiCommon
{
};

// A slider as the owning panels set it up, drawn through `laf`, removed again on destruction.
struct Widget
{
    juce::Slider slider;

    // The style and a hidden text box are fixed at construction. The range 0 to 1 matches
    // setupKnob, so the sheet values map straight onto the slider's travel.
    Widget (juce::LookAndFeel& laf, const juce::String& name, juce::Slider::SliderStyle style, int w, int h)
        : slider (style, juce::Slider::NoTextBox)
    {
        slider.setName (name);
        slider.setLookAndFeel (&laf);
        slider.setRange (0.0, 1.0);
        slider.setSize (w, h);
    }
    // Clears the look-and-feel so the slider never holds a pointer to a destroyed look-and-feel.
    ~Widget() { slider.setLookAndFeel (nullptr); }
};

// Formats with two decimals: caption ("Pan", 0.5) gives "Pan 0.50".
juce::String caption (const juce::String& name, double value)
{
    return name + " " + juce::String (value, 2);
}
} // namespace

KATEST_GALLERY_SHEET (BipolarKnob)
{
    Panel panel;
    KaTrivex_CLAF_BipolarKnob laf;
    for (auto* name : { "Pan", "Dry/Wet", "Gain" })
        for (auto value : { 0.0, 0.5, 1.0 })
        {
            // A fresh centre-snapping knob is made for each cell. It is destroyed at the end of
            // the iteration, which also removes it from the panel.
            KaTrivex_GuiCommon::SnapSlider_Center knob;
            panel.setupKnob (knob, &laf, name, {});
            knob.setColour (juce::Slider::thumbColourId, base);
            knob.setSize (60, 70);
            knob.setValue (value, juce::dontSendNotification);
            sheet.addStates (caption (name, value), knob);
            knob.setLookAndFeel (nullptr);
        }
}

KATEST_GALLERY_SHEET (NumbBoxSlider)
{
    KaTrivex_CLAF_NumbBoxSlider laf;
    // Pairs of a name and a starting value. "Unknown name" differs from all the other names
    // listed.
    const std::pair<const char*, double> boxes[]{ { "LFO Rate", 0.5 }, { "Smth", 0.5 }, { "Percent", 0.29 }, { "Rnd Range", 1.0 }, { "Dual Smth", 0.5 }, { "Reso", 0.05 }, { "Drive", 1.0 }, { "Cutoff Smooth", 0.07 }, { "Gain", 0.5 }, { "Unknown name", 0.5 } };
    for (const auto& [name, value] : boxes)
    {
        // Only "Cutoff Smooth" gets a 150-pixel box. All the others are 80 by 20.
        Widget w (laf, name, juce::Slider::RotaryHorizontalVerticalDrag, juce::String (name) == "Cutoff Smooth" ? 150 : 80, 20);
        w.slider.setValue (value, juce::dontSendNotification);
        w.slider.setColour (juce::Slider::textBoxTextColourId, base.brighter (0.2f));
        w.slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00aaaaaa));
        sheet.addStates (caption (name, value), w.slider);
    }
}

KATEST_GALLERY_SHEET (ModKnob)
{
    KaTrivex_CLAF_ModKnob laf;
    for (auto* name : { "1", "2" })
        for (auto value : { 0.0, 0.495, 0.5, 0.75, 1.0 })
        {
            Widget w (laf, name, juce::Slider::RotaryHorizontalVerticalDrag, 40, 40);
            // Arc from 1.05 pi to 2.95 pi, a 1.9 pi sweep, wider than the 1.4 pi sweep setupKnob
            // gives.
            w.slider.setRotaryParameters (1.05f * pi, 2.95f * pi, false);
            w.slider.setValue (value, juce::dontSendNotification);
            w.slider.setColour (juce::Slider::textBoxOutlineColourId, base.withAlpha ((juce::uint8) 0x4c));
            w.slider.setColour (juce::Slider::trackColourId, base.brighter (0.1f));
            w.slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff969696));
            w.slider.setColour (juce::Slider::textBoxHighlightColourId, base.withAlpha ((juce::uint8) 0x4c));
            sheet.addStates (caption (name, value), w.slider);
        }
}

KATEST_GALLERY_SHEET (XFreqKnob)
{
    KaTrivex_CLAF_XFreqKnob laf;
    for (auto value : { 0.0, 0.5, 1.0 })
    {
        Widget w (laf, "xfreq1", juce::Slider::RotaryHorizontalVerticalDrag, 50, 60);
        // Arc from 1.5 pi to 2.5 pi, a sweep of exactly pi.
        w.slider.setRotaryParameters (1.5f * pi, 2.5f * pi, false);
        w.slider.setValue (value, juce::dontSendNotification);
        w.slider.setColour (juce::Slider::thumbColourId, base.brighter (0.3f));
        sheet.addStates (caption ("xfreq1", value), w.slider);
    }
}

KATEST_GALLERY_SHEET (BalSlider)
{
    KaTrivex_CLAF_BalSlider laf;
    for (auto value : { 0.0, 0.5, 1.0 })
    {
        // Linear horizontal slider, 200 by 50, shown at the two ends and the middle.
        Widget w (laf, "Balance", juce::Slider::LinearHorizontal, 200, 50);
        w.slider.setValue (value, juce::dontSendNotification);
        w.slider.setColour (juce::Slider::backgroundColourId, juce::Colours::black);
        w.slider.setColour (juce::Slider::thumbColourId, base);
        sheet.addStates (caption ("Balance", value), w.slider);
    }
}

KATEST_GALLERY_SHEET (FlatKnob)
{
    KaTrivex_CLAF_FlatKnob laf;
    for (auto* name : { "Time", "Feedback", "----" })
        for (auto value : { 0.0, 0.5, 1.0 })
        {
            Widget w (laf, name, juce::Slider::RotaryHorizontalVerticalDrag, 60, 70);
            w.slider.setRotaryParameters (1.3f * pi, 2.7f * pi, false);
            w.slider.setValue (value, juce::dontSendNotification);
            w.slider.setColour (juce::Slider::textBoxHighlightColourId, base.withAlpha ((juce::uint8) 0xb3));
            w.slider.setColour (juce::Slider::textBoxOutlineColourId, base.withAlpha ((juce::uint8) 0x38));
            w.slider.setColour (juce::Slider::trackColourId, base.brighter (0.4f).withAlpha ((juce::uint8) 0x8c));
            w.slider.setColour (juce::Slider::textBoxTextColourId, base.withAlpha ((juce::uint8) 0x94));
            sheet.addStates (caption (name, value), w.slider);
        }
}

KATEST_GALLERY_SHEET (FxMixSlider)
{
    KaCLAF_FxMixSlider laf;
    // "D/W" and "D/w" differ only in letter case.
    for (auto* name : { "D/W", "D/w", "Mix" })
        for (auto value : { 0.0, 0.5, 1.0 })
        {
            Widget w (laf, name, juce::Slider::LinearHorizontal, 120, 40);
            w.slider.setValue (value, juce::dontSendNotification);
            w.slider.setColour (juce::Slider::backgroundColourId, base.withAlpha ((juce::uint8) 0x3f));
            w.slider.setColour (juce::Slider::trackColourId, base.brighter (0.3f).withAlpha ((juce::uint8) 0x8c));
            w.slider.setColour (juce::Slider::thumbColourId, base.brighter (0.3f).withAlpha ((juce::uint8) 0x8c));
            sheet.addStates (caption (name, value), w.slider);
        }
}
