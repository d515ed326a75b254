/*
 * Builds one Dual filter unit, F1 or F2 according to its index. It holds four knob units with
 * modulation, three small number-box sliders, a title, an on/off button, and slope and type
 * selectors. Parameter IDs are built from the index: the knob units and selectors attach
 * themselves, while the sliders and button go through this panel's binder. getBinders gathers
 * every binder that exists. resized places children in the areas updateLayout computes, and
 * updateColours forwards the base colour to every child except the title.
 */
#include "KaTrivex_FilterMode_Dual_UnitPanel.h"

namespace
{
int trunc (float k, int x) noexcept { return (int) (k * (float) x); }
} // namespace

KaTrivex_FilterMode_Dual_UnitPanel::KaTrivex_FilterMode_Dual_UnitPanel (juce::AudioProcessorValueTreeState& parameterState, int index)
    : unitIndex (index)
    , binder (parameterState)
{
    struct UnitRow
    {
        const char* caption;
        bool centred;
        const char* tooltip;
        const char* name;
    };
    // Row i becomes knobUnits[i] and its ID suffix. The order therefore decides which area each
    // knob gets, and Cutoff takes the large centre one.
    static const UnitRow rows[]{
        { "Cutoff", false, "Cutoff :  sets the cutoff frequency of the filter", "cf" },
        { "Pan", true, "Pan :  sets the panning position of the filter output", "pan" },
        { "Level", true, "Level  :  sets the output level", "level" },
        { "Offset", true, "Offset  :  sets the frequency offset between left and right", "offset" },
    };

    for (const auto& row : rows)
        knobUnits.add (new KaTrivex_KnobUnitWithModPanel (row.caption, row.tooltip, row.centred));

    for (auto* unit : knobUnits)
        addAndMakeVisible (unit);

    // IDs count from 1. Index 0 gives "dual_f1" and "dual_f1_", so Cutoff attaches to
    // "dual_f1_cf", "dual_f1_cf_mod1" and "dual_f1_cf_mod2".
    const auto n = juce::String (unitIndex + 1);
    const auto prefix = "dual_f" + n;
    const auto tag = "dual_f" + n + "_";

    for (int i = 0; i < knobUnits.size(); ++i)
    {
        // rows[i] is read by the unit index, which matches because knobUnits was filled from rows
        // in order.
        const auto target = tag + rows[i].name;
        knobUnits[i]->attachParameters (parameterState, { target, target + "_mod1", target + "_mod2" });
    }

    setupSmallSlider (resoBox, "Reso", "Reso  :  sets the resonance at th cutoff frequency");
    setupSmallSlider (driveBox, "Drive", "Drive  :  sets the drive level");
    setupSmallSlider (smoothBox, "Dual Smth", "Smooth  :  sets the smoothess of the cutoff changes");
    // prefix plus "_reso" yields the same "dual_fN_" form as tag.
    binder.bind (resoBox, prefix + "_reso");
    binder.bind (driveBox, prefix + "_drive");
    binder.bind (smoothBox, prefix + "_smth");

    // Any index other than 0 is titled "Filter 2".
    title.setText (unitIndex == 0 ? "Filter 1" : "Filter 2", juce::dontSendNotification);
    addAndMakeVisible (title);
    title.setLookAndFeel (&titleLookAndFeel);
    title.setJustificationType (juce::Justification::centred);
    title.setEditable (false, false);
    title.setColour (juce::Label::textColourId, juce::Colour (0xffbfbfbf));
    title.setColour (juce::Label::backgroundColourId, juce::Colour (0xff707070));

    onOffButton.setLookAndFeel (&powerLookAndFeel);
    onOffButton.setTooltip ("Filter ON/OFF  :  toggles the filter on / off states");
    onOffButton.setClickingTogglesState (true);
    applyOnOffColours();
    addAndMakeVisible (onOffButton);
    binder.bind (onOffButton, prefix + "_onoff");

    addAndMakeVisible (slopeSelector);
    slopeSelector.attachParameter (parameterState, prefix + "_slope");
    addAndMakeVisible (typeSelector);
    typeSelector.attachParameter (parameterState, prefix + "_type");

    setOpaque (true);
}

void KaTrivex_FilterMode_Dual_UnitPanel::setupSmallSlider (juce::Slider& slider, const juce::String& name, const juce::String& tooltip)
{
    addAndMakeVisible (slider);
    slider.setLookAndFeel (&numberBoxLookAndFeel);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // The sweep runs from 1.3π to 2.7π, which is 1.4π, or 252 degrees.
    slider.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, false);
    // The up-down cursor matches the vertical drag that this style accepts.
    slider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    slider.setName (name);
    slider.setTooltip (tooltip);
    applySmallSliderColours (slider);
}

void KaTrivex_FilterMode_Dual_UnitPanel::applySmallSliderColours (juce::Slider& slider)
{
    // The background and outline are transparent, and only the text follows the base colour.
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00aaaaaa));
    slider.setColour (juce::Slider::textBoxTextColourId, getBaseColour().brighter (0.2f));
}

void KaTrivex_FilterMode_Dual_UnitPanel::applyOnOffColours()
{
    const auto base = getBaseColour();
    onOffButton.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.15f));
    onOffButton.setColour (juce::TextButton::buttonColourId, themeColour[0]);
    onOffButton.setColour (juce::TextButton::textColourOnId, base);
    onOffButton.setColour (juce::TextButton::textColourOffId, base.withAlpha ((juce::uint8) 0xb3));
}

std::vector<const KaParamBinder*> KaTrivex_FilterMode_Dual_UnitPanel::getBinders() const
{
    // Collects this panel's binder first, then each knob unit's and each selector's, each only
    // when it is non-null.
    std::vector<const KaParamBinder*> all{ &binder };

    for (auto* unit : knobUnits)
        if (auto* b = unit->getBinder())
            all.push_back (b);

    for (auto* b : { slopeSelector.getBinder(), typeSelector.getBinder() })
        if (b != nullptr)
            all.push_back (b);

    return all;
}

void KaTrivex_FilterMode_Dual_UnitPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_FilterMode_Dual_UnitPanel::resized()
{
    updateLayout();

    title.setBounds (titleArea);
    onOffButton.setBounds (onOffArea);

    for (int i = 0; i < knobUnits.size(); ++i)
        knobUnits[i]->setBounds (knobUnitAreas[i]);

    slopeSelector.setBounds (slopeArea);
    typeSelector.setBounds (typeArea);
    resoBox.setBounds (resoArea);
    driveBox.setBounds (driveArea);
    smoothBox.setBounds (smoothArea);
}

void KaTrivex_FilterMode_Dual_UnitPanel::updateColours()
{
    const auto base = getBaseColour();

    for (auto* unit : knobUnits)
        unit->setBaseColour (base);

    for (auto* slider : { &resoBox, &driveBox, &smoothBox })
        applySmallSliderColours (*slider);

    applyOnOffColours();

    // The title keeps its fixed grey.
    slopeSelector.setBaseColour (base);
    typeSelector.setBaseColour (base);
    repaint();
}

void KaTrivex_FilterMode_Dual_UnitPanel::updateLayout()
{
    const auto w = getWidth(), h = getHeight();
    panelArea = { 0, 0, w, h };
    panelAreaF = panelArea.toFloat();

    // Title row over a left column of boxes.
    const auto left = juce::jmax (0, w - 2 * trunc (0.54f, h));
    const auto x = trunc (0.022f, w), y = trunc (0.035f, h);
    const auto rowH = juce::jmax (0, trunc (0.113f, h));
    const auto side = juce::jmax (0, rowH - 2);
    onOffArea = { x, y + rowH / 2 - side / 2, side, side };

    // jmin keeps the title from starting past the column's right edge, so its width cannot go
    // negative. In the example the title is {34, 7, 56, 23}.
    const auto titleLeft = juce::jmin (x + juce::jmax (1, trunc (0.025f, w)) + side, x + left);
    titleArea = { titleLeft, y, x + left - titleLeft, rowH };

    // Example: gap = 9 and boxH = 18, so Reso, Drive and Smooth start at y = 39, 66 and 93, each
    // 84 wide.
    const auto gap = trunc (0.045f, h), boxH = juce::jmax (0, trunc (0.087f, h));
    resoArea = { x, y + rowH + gap, left, boxH };
    driveArea = { x, resoArea.getY() + boxH + gap, left, boxH };
    smoothArea = { x, driveArea.getY() + boxH + gap, left, boxH };

    // Centre column: Cutoff with the two selectors under it.
    const auto m = trunc (0.37f, w);
    // Example: m = 114, w0 = 82 and hc = 123, so Cutoff is {114, 19, 82, 123}. The slope selector
    // is at y = 150 and the type selector at y = 178, each 24 high.
    const auto w0 = juce::jmax (0, w - 2 * m);
    const auto hc = trunc (1.51f, w0);
    knobUnitAreas[0] = { m, trunc (0.095f, h), w0, hc };

    const auto e = juce::jmax (0, trunc (0.115f, h));
    slopeArea = { m, knobUnitAreas[0].getY() + hc + trunc (0.04f, h), w0, e };
    typeArea = { m, slopeArea.getY() + e + trunc (0.02f, h), w0, e };

    // Example: wk = 61, hk = 93 and p = 18. Pan is at {18, 112} under the boxes, Level is at {231,
    // 112}, and Offset is directly above Level at {231, 5}.
    const auto wk = juce::jmax (0, trunc (0.75f, w0)), hk = juce::jmax (0, trunc (0.76f, hc));
    const auto p = trunc (0.06f, w);
    knobUnitAreas[1] = { p, trunc (0.535f, h), wk, hk };
    knobUnitAreas[2] = { w - p - wk, trunc (0.535f, h), wk, hk };
    knobUnitAreas[3] = { w - p - wk, trunc (0.025f, h), wk, hk };
}
