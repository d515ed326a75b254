/*
 * Shows the two crossover-frequency knobs, each with a label giving its frequency in Hz, the two
 * split captions, and a crossed line under each split point. Each knob's listener turns normalised
 * knob values into label text through frequencyText(). updateLayout() derives every area, the
 * marker path and its gradient from the size and base colour, and resized() applies those areas.
 * The binder is filled by the owning page and emptied first in the destructor.
 */
#include "KaTrivex_FilterMode_Xover_XFreqPanel.h"

#include "engine/kautils.h"

#include <cmath>
#include <cstdio>

namespace
{
// Multiplies and then truncates toward zero, so a product like 12.9 becomes 12.
int trunc (float k, int x) noexcept { return (int) (k * (float) x); }
} // namespace

KaTrivex_FilterMode_Xover_XFreqPanel::KaTrivex_FilterMode_Xover_XFreqPanel (juce::AudioProcessorValueTreeState& parameterState)
    : binder (parameterState)
{
    // Both knobs share one look-and-feel, so it must outlive them.
    setupKnob (knob1, &knobLookAndFeel, "xfreq1", "Cross Freq ( Low / Mid )  :  sets the crossover frequency");
    setupKnob (knob2, &knobLookAndFeel, "xfreq2", "Cross Freq ( Mid / High )  :  sets the crossover frequency");

    for (auto* knob : { &knob1, &knob2 })
    {
        // In JUCE, angles run clockwise from 12 o'clock, so the knob sweeps the upper half from 9
        // o'clock (1.5 pi) to 3 o'clock (2.5 pi).
        knob->setRotaryParameters (1.5f * juce::MathConstants<float>::pi, 2.5f * juce::MathConstants<float>::pi, false);
        // Each value change, whether from a drag or a binding, reaches sliderValueChanged, which
        // refreshes the matching label.
        knob->addListener (this);
    }
    // sliderValueChanged tells the knobs apart only by these IDs.
    knob1.setComponentID ("xfreq1");
    knob2.setComponentID ("xfreq2");

    for (auto* label : { &label1, &label2 })
    {
        addAndMakeVisible (label);
        label->setLookAndFeel (&labelLookAndFeel);
        // This placeholder is replaced right after the loop.
        label->setText ("---", juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centred);
        label->setEditable (false, false);
        label->setColour (juce::Label::textColourId, juce::Colour (0xffb0b0b0));
        label->setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    }

    // Fills the labels from the knobs' current values rather than waiting for the first change.
    updateFrequencyLabels (0, (float) knob1.getValue());
    updateFrequencyLabels (1, (float) knob2.getValue());

    setOpaque (true);
}

KaTrivex_FilterMode_Xover_XFreqPanel::~KaTrivex_FilterMode_Xover_XFreqPanel()
{
    // Releases the attachments while the knobs still exist, before their listeners and
    // look-and-feels are removed.
    binder.unbindAll();

    for (auto* knob : { &knob1, &knob2 })
    {
        knob->removeListener (this);
        knob->setLookAndFeel (nullptr);
    }
    label1.setLookAndFeel (nullptr);
    label2.setLookAndFeel (nullptr);
}

// Index 0 maps into 50..1300 and any other index into 1400..14000.
juce::String KaTrivex_FilterMode_Xover_XFreqPanel::frequencyText (int index, float value)
{
    const auto lo = index == 0 ? 50.0f : 1400.0f;
    const auto hi = index == 0 ? 1300.0f : 14000.0f;
    const auto f = kautils::expRange (value, lo, hi);
    // Cuts to two decimals rather than rounding: 1234.567 becomes floor (123456.7) * 0.01, about
    // 1234.56.
    const auto cut = std::floor (f * 100.0f) * 0.01f;

    char text[32];
    // %g drops trailing zeros ("1000Hz") but keeps six significant digits, so a cut of 12345.67
    // prints as "12345.7Hz".
    std::snprintf (text, sizeof (text), "%g", (double) cut);
    return juce::String (text) + "Hz";
}

void KaTrivex_FilterMode_Xover_XFreqPanel::updateFrequencyLabels (int index, float value)
{
    // getLabel maps any non-zero index to label 2, so this guard stops other values from writing
    // into it.
    if (index != 0 && index != 1)
        return;

    getLabel (index).setText (frequencyText (index, value), juce::dontSendNotification);
}

void KaTrivex_FilterMode_Xover_XFreqPanel::sliderValueChanged (juce::Slider* slider)
{
    if (slider == nullptr)
        return;

    if (slider->getComponentID() == "xfreq1")
        updateFrequencyLabels (0, (float) slider->getValue());
    else if (slider->getComponentID() == "xfreq2")
        updateFrequencyLabels (1, (float) slider->getValue());
}

void KaTrivex_FilterMode_Xover_XFreqPanel::updateLayout()
{
    const auto w = getWidth(), h = getHeight();
    panelArea = { 0, 0, w, h };
    panelAreaF = panelArea.toFloat();

    const auto W = (float) w, H = (float) h;
    // a is the first split's x position and b mirrors it from the right. g is half the width of
    // each crossing and t is the height of the top line. For 300 x 100 these are 99.6, 200.4, 9
    // and 15.
    const auto a = 0.332f * W, b = W - a, g = 0.03f * W, t = 0.15f * H;

    // Runs along y = t to just before each split, drops diagonally to the bottom, and a second
    // stroke rising from the bottom crosses it, forming an X under each split.
    splitMarker.clear();
    splitMarker.startNewSubPath (0.0f, t);
    splitMarker.lineTo (a - g, t);
    splitMarker.lineTo (a + g, H);
    splitMarker.startNewSubPath (a - g, H);
    splitMarker.lineTo (a + g, t);
    splitMarker.lineTo (b - g, t);
    splitMarker.lineTo (b + g, H);
    splitMarker.startNewSubPath (b - g, H);
    splitMarker.lineTo (b + g, t);
    splitMarker.lineTo (W, t);

    // Each knob is a square one tenth of the width. Knob 0 sits left of a, and knob 1 right of b,
    // each with a 4% gap.
    const auto k = juce::jmax (0, trunc (0.1f, w));
    const auto knobY = (int) ((float) trunc (0.25f, h) + t);
    knobAreas[0] = { (int) a - k - trunc (0.04f, w), knobY, k, k };
    knobAreas[1] = { (int) b + trunc (0.04f, w), knobY, k, k };

    // The captions share the span between the splits, inset by 5% of the width on each side, split
    // into two equal halves with a 2% gap between them. Reversed bounds clamp to zero size.
    const auto xA = (int) (a + (float) trunc (0.05f, w)), xB = (int) (b - (float) trunc (0.05f, w));
    const auto yA = (int) t + trunc (0.25f, h), yB = h - trunc (0.14f, h);
    const auto areaW = juce::jmax (0, xB - xA), areaH = juce::jmax (0, yB - yA);
    const auto x = juce::jmin (xA, xB), y = juce::jmin (yA, yB);
    const auto m = trunc (0.02f, w);
    const auto cw = (int) ((float) (areaW - m) * 0.5f);
    captionAreas[0] = { x, y, cw, areaH };
    captionAreas[1] = { x + cw + m, y, cw, areaH };

    const auto yL = (int) ((float) trunc (0.205f, h) + t), bL = h - trunc (0.05f, h);
    const auto labelY = juce::jmin (yL, bL), labelH = juce::jmax (0, bL - yL);
    // The left label runs from 2.3% of the width up to 2.5% short of knob 0. The right label has
    // the same width and starts 2.5% past knob 1.
    const auto left = trunc (0.023f, w), right = knobAreas[0].getX() - trunc (0.025f, w);
    const auto labelW = juce::jmax (0, right - left);
    labelAreas[0] = { juce::jmin (left, right), labelY, labelW, labelH };
    labelAreas[1] = { knobAreas[1].getRight() + trunc (0.025f, w), labelY, labelW, labelH };

    const auto base = getBaseColour();
    // Faint at both ends, brightest at 0.3 and 0.7 near the split points, and dimmed again at the
    // middle. The gradient is built from the base colour at layout time.
    strokeGradient = juce::ColourGradient (base.darker (0.12f).withAlpha ((juce::uint8) 0x21), 0.0f, H * 0.5f, base.darker (0.12f).withAlpha ((juce::uint8) 0x21), W, H * 0.5f, false);
    strokeGradient.addColour (0.3, base.brighter (0.5f));
    strokeGradient.addColour (0.5, base.withAlpha ((juce::uint8) 0x33));
    strokeGradient.addColour (0.7, base.brighter (0.5f));
    strokeThickness = juce::jmax (1.0f, 0.04f * H);
}

void KaTrivex_FilterMode_Xover_XFreqPanel::resized()
{
    updateLayout();

    knob1.setBounds (knobAreas[0]);
    label1.setBounds (labelAreas[0]);
    knob2.setBounds (knobAreas[1]);
    label2.setBounds (labelAreas[1]);
}

void KaTrivex_FilterMode_Xover_XFreqPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);

    g.setGradientFill (strokeGradient);
    // Mitered joins keep the crossing corners sharp.
    g.strokePath (splitMarker, juce::PathStrokeType (strokeThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (getBaseColour().brighter (0.1f).withAlpha ((juce::uint8) 0x66));
    for (const auto& area : captionAreas)
        g.fillRect (area);

    // The font is 55% of the caption height.
    g.setFont (juce::Font ("Bold", (float) trunc (0.55f, captionAreas[0].getHeight()), juce::Font::bold));
    g.setColour (themeColour[2].darker (0.2f));
    g.drawFittedText ("LOW/MID", captionAreas[0], juce::Justification::centred, 1, 0.3f);
    g.drawFittedText ("MID/HIGH", captionAreas[1], juce::Justification::centred, 1, 0.3f);
}

void KaTrivex_FilterMode_Xover_XFreqPanel::updateColours()
{
    for (auto* knob : { &knob1, &knob2 })
        knob->setColour (juce::Slider::thumbColourId, getBaseColour().brighter (0.3f));

    // The gradient is rebuilt only in updateLayout(), so without this call the marker would keep
    // the old base colour.
    resized();
    repaint();
}
