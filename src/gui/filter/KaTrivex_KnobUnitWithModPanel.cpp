/*
 * Builds one knob unit: a main rotary knob on top and a modulation-depth panel below it, with both
 * areas worked out from the unit's own size in updateLayout. The constructor chooses a plain
 * slider with the normal look, or a centre-snapping slider with the bipolar look. attachParameters
 * makes one binder that holds the main knob's attachment and is also handed to the depth panel for
 * its two knobs. The static helpers build units from a row table and later show and bind them in
 * the same row order, so `rows` must have at least as many entries as `units`.
 */
#include "KaTrivex_KnobUnitWithModPanel.h"

KaTrivex_KnobUnitWithModPanel::KaTrivex_KnobUnitWithModPanel (const juce::String& caption, const juce::String& tooltip, bool centreSnap)
{
    // Only a centre-snapping knob switches this to the bipolar look.
    juce::LookAndFeel* look = &normalKnobLookAndFeel;

    if (centreSnap)
    {
        mainKnob = std::make_unique<SnapSlider_Center>();
        look = &bipolarKnobLookAndFeel;
    }
    else
    {
        mainKnob = std::make_unique<juce::Slider>();
    }

    setupKnob (*mainKnob, look, caption, tooltip);

    depthPanel = std::make_unique<KaTrivex_ModKnobPanel>();
    depthPanel->setOpaque (true);
    // A turn of the main knob must not redraw the depth pair.
    depthPanel->setBufferedToImage (true);
    addAndMakeVisible (*depthPanel);

    setOpaque (true);
}

KaTrivex_KnobUnitWithModPanel::~KaTrivex_KnobUnitWithModPanel()
{
    // The attachments go first, while the knobs they drive still exist; the knob then drops its
    // look before it is destroyed.
    binder.reset();
    depthPanel.reset();
    mainKnob->setLookAndFeel (nullptr);
    mainKnob.reset();
}

void KaTrivex_KnobUnitWithModPanel::attachParameters (juce::AudioProcessorValueTreeState& parameterState, const juce::StringArray& ids)
{
    // The three IDs are main, slot-1 depth and slot-2 depth, in that order.
    jassert (ids.size() == 3);

    // The old attachments go before new ones are made on the same knobs.
    binder.reset();
    binder = std::make_unique<KaParamBinder> (parameterState);

    binder->bind (*mainKnob, ids[0]);

    if (depthPanel != nullptr)
        depthPanel->attachParameters (*binder, ids[1], ids[2]);
}

void KaTrivex_KnobUnitWithModPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_KnobUnitWithModPanel::resized()
{
    updateLayout();
    mainKnob->setBounds (mainKnobArea);
    depthPanel->setBounds (depthPanelArea);
}

void KaTrivex_KnobUnitWithModPanel::updateColours()
{
    const auto base = getBaseColour();

    mainKnob->setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    mainKnob->setColour (juce::Slider::textBoxOutlineColourId, base);
    mainKnob->setColour (juce::Slider::thumbColourId, base);
    mainKnob->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));

    depthPanel->setBaseColour (base);
    repaint();
}

void KaTrivex_KnobUnitWithModPanel::updateLayout()
{
    // Example: w = 100, h = 200 gives a knob 96 wide and 105 high, top = 2 + 105 + 10 = 117, and a
    // depth panel 82 high; with h = 100, top = 112 is clamped to y = 99 and the panel's height to
    // 0.
    const auto w = getWidth(), h = getHeight();
    panelArea = { 0, 0, w, h };
    panelAreaF = panelArea.toFloat();

    // The knob's height is not clipped to the unit: a wide, short unit lets it overhang.
    const auto knobWidth = juce::jmax (0, w - 4);
    mainKnobArea = { 2, 2, knobWidth, (int) (1.1f * (float) knobWidth) };

    const auto top = 2 + mainKnobArea.getHeight() + juce::jmax (1, (int) (0.05f * (float) h));
    depthPanelArea = { 0, juce::jmin (top, h - 1), w, juce::jmax (0, h - 1 - top) };
}

void KaTrivex_KnobUnitWithModPanel::addUnits (juce::OwnedArray<KaTrivex_KnobUnitWithModPanel>& units, const UnitRow* rows, int numRows)
{
    for (int i = 0; i < numRows; ++i)
        units.add (new KaTrivex_KnobUnitWithModPanel (rows[i].caption, rows[i].tooltip, rows[i].centred));
}

void KaTrivex_KnobUnitWithModPanel::showAndAttachUnits (juce::Component& parent, const juce::OwnedArray<KaTrivex_KnobUnitWithModPanel>& units, const UnitRow* rows, juce::AudioProcessorValueTreeState& parameterState, const juce::String& prefix)
{
    // Every unit becomes a child before any of them is bound.
    for (auto* unit : units)
        parent.addAndMakeVisible (unit);

    for (int i = 0; i < units.size(); ++i)
    {
        // Row i names unit i's parameter: prefix "p_" and name "x" give "p_x", "p_x_mod1" and
        // "p_x_mod2".
        const auto target = prefix + rows[i].name;
        units[i]->attachParameters (parameterState, { target, target + "_mod1", target + "_mod2" });
    }
}
