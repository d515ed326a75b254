/*
 * Two ModKnob depth knobs, named "1" and "2", shown side by side on a black rounded plate, both
 * drawn by one look-and-feel member. setupDepthKnob gives both knobs the same style, drag
 * behaviour and colours, starting from the base colour. updateColours later refreshes only the
 * colours that come from the base colour. attachParameters binds through a binder the caller owns,
 * so the panel keeps no attachments of its own. Layout makes both knobs square, with a side of the
 * panel height minus 2, and centres the pair with a gap of 13% of the width.
 */
#include "KaTrivex_ModKnobPanel.h"

#include "gui/KaParamBinder.h"

KaTrivex_ModKnobPanel::KaTrivex_ModKnobPanel()
{
    setupDepthKnob (knob1, "1");
    setupDepthKnob (knob2, "2");
}

KaTrivex_ModKnobPanel::~KaTrivex_ModKnobPanel()
{
    // Each knob drops its pointer to the shared look before the members are torn down.
    knob2.setLookAndFeel (nullptr);
    knob1.setLookAndFeel (nullptr);
}

void KaTrivex_ModKnobPanel::setupDepthKnob (ModKnob& knob, const juce::String& name)
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    const auto base = getBaseColour();

    addAndMakeVisible (knob);
    knob.setName (name);
    knob.setTooltip ("modulation depth");
    knob.setLookAndFeel (&modKnobLookAndFeel);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // 0.5 points straight up.
    knob.setRotaryParameters (1.05f * pi, 2.95f * pi, false);
    knob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // Holding ctrl, alt or command switches the drag into velocity mode, with sensitivity 1,
    // threshold 1 and offset 0.028.
    knob.setVelocityModeParameters (1.0, 1, 0.028, true, juce::ModifierKeys::ctrlAltCommandModifiers);

    knob.setColour (juce::Slider::trackColourId, base.brighter (0.1f));
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xffffffff));
    knob.setColour (juce::Slider::textBoxOutlineColourId, base.withAlpha ((juce::uint8) 0x4c));
    knob.setColour (juce::Slider::thumbColourId, base.brighter (0.1f));
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff969696));
}

void KaTrivex_ModKnobPanel::attachParameters (KaParamBinder& binder, const juce::String& slot1DepthId, const juce::String& slot2DepthId)
{
    binder.bind (knob1, slot1DepthId);
    binder.bind (knob2, slot2DepthId);
}

void KaTrivex_ModKnobPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
    g.setColour (juce::Colour (0xff000000));
    // The plate fills the whole panel, so only its rounded corners show the theme fill.
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
}

void KaTrivex_ModKnobPanel::resized()
{
    updateLayout();
    knob1.setBounds (knob1Area);
    knob2.setBounds (knob2Area);
}

void KaTrivex_ModKnobPanel::updateColours()
{
    const auto base = getBaseColour();

    // The outline and text colours stay fixed, so only the colours that come from the base colour
    // are set again here.
    for (auto* knob : { &knob1, &knob2 })
    {
        knob->setColour (juce::Slider::textBoxOutlineColourId, base.withAlpha ((juce::uint8) 0x4c));
        knob->setColour (juce::Slider::trackColourId, base.brighter (0.1f));
        knob->setColour (juce::Slider::thumbColourId, base.brighter (0.1f));
        knob->setColour (juce::Slider::textBoxHighlightColourId, base.withAlpha ((juce::uint8) 0x4c));
    }

    repaint();
}

void KaTrivex_ModKnobPanel::updateLayout()
{
    const auto w = getWidth(), h = getHeight();
    panelArea = { 0, 0, w, h };
    panelAreaF = panelArea.toFloat();

    const auto side = juce::jmax (0, h - 2);
    const auto inner = juce::jmax (0, w - 2);
    // Example: w = 100, h = 40 gives side 38, inner 98, gap 13 and offset (98 - 13 - 76) / 2 = 4,
    // so the knobs sit at x = 5 and x = 56; at w = 60 the offset is -12 and knob 1 starts at x =
    // -11.
    const auto gap = (int) (0.13f * (float) w);
    // May go negative on a narrow panel: the pair then overhangs both sides equally.
    const auto offset = (int) ((float) (inner - gap - 2 * side) * 0.5f);

    knob1Area = { 1 + offset, 1, side, side };
    knob2Area = { 1 + offset + side + gap, 1, side, side };
}
