/*
 * Builds the SVF filter page: five knob units along the bottom, and along the top a Settings
 * caption with the filter type selector below it, then three captioned controls (the drive
 * pre/post selector, the cutoff smoothing box and the offset range menu). The constructor binds
 * the menu and the box through `binder`, while the units and selectors attach their own
 * parameters. resized runs updateLayout to derive all rectangles from the size before placing
 * children, and paint draws the separator and the three caption cells from the same rectangles.
 */
#include "KaTrivex_FilterMode_SVF.h"

namespace
{
// Builds the ID triple in the order main, mod1, mod2 that attachParameters receives. "svf_cf"
// gives "svf_cf", "svf_cf_mod1" and "svf_cf_mod2".
juce::StringArray idTriple (const juce::String& target)
{
    return { target, target + "_mod1", target + "_mod2" };
}

/** Truncated single-precision product, as every layout rule here is written. */
int share (float fraction, int length)
{
    return (int) (fraction * (float) length);
}

// Clamps a length to zero, so that a very small panel produces empty rectangles rather than
// negative sizes.
int max0 (int value)
{
    return juce::jmax (0, value);
}

// Entry k labels captionAreas[k] and so the control placed in controlAreas[k]: the drive selector,
// the smoothing box and the range menu.
const juce::StringArray captionTexts{ "Drive", "CF Smooth", "Offset Range" };
} // namespace

KaTrivex_FilterMode_SVF::KaTrivex_FilterMode_SVF (juce::AudioProcessorValueTreeState& parameterState)
    : idTriples{ idTriple ("svf_cf"), idTriple ("svf_mode"), idTriple ("svf_drive"), idTriple ("svf_reso"), idTriple ("svf_offset") }
    , binder (parameterState)
{
    // The base colour is read once for the initial colours; updateColours later re-derives the
    // ones that depend on it.
    const auto base = getBaseColour();

    struct UnitRow
    {
        const char* caption;
        const char* tooltip;
        bool centreSnap;
    };
    // Index i here pairs with idTriples[i], so the order Cutoff, mode, Drive, Reso, Offset must
    // match the initialiser list above. Only Offset snaps to the centre.
    const UnitRow units[numUnits]{
        { "Cutoff", "Cutoff :  sets the cutoff frequency of the filter", false },
        { "SVF_MODE", "Filter output :  sets the filter output", false },
        { "Drive", "Drive  :  sets the drive level", false },
        { "Reso", "Reso  :  sets the resonance at th cutoff frequency", false },
        { "Offset", "Offset  :  sets the frequency offset between left and right", true },
    };

    for (const auto& u : units)
        knobUnits.add (new KaTrivex_KnobUnitWithModPanel (u.caption, u.tooltip, u.centreSnap));

    for (int i = 0; i < knobUnits.size(); ++i)
    {
        addAndMakeVisible (knobUnits[i]);
        knobUnits[i]->attachParameters (parameterState, idTriples[(size_t) i]);
    }

    addAndMakeVisible (captionLabel);
    captionLabel.setLookAndFeel (&sectionLabelLookAndFeel);
    captionLabel.setEditable (false, false, false);
    captionLabel.setText ("Settings", juce::dontSendNotification);
    captionLabel.setJustificationType (juce::Justification::centred);
    captionLabel.setColour (juce::Label::textColourId, juce::Colour (0xffbfbfbf));
    captionLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0xff707070));

    // The popup colours are set on menuLookAndFeel before the range menu starts using it.
    setMenuColours();

    addAndMakeVisible (rangeMenu);
    rangeMenu.setName ("Offset Range");
    rangeMenu.setLookAndFeel (&menuLookAndFeel);
    rangeMenu.setEditableText (false);
    rangeMenu.setJustificationType (juce::Justification::centredLeft);
    rangeMenu.setScrollWheelEnabled (true);
    rangeMenu.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00202020));
    rangeMenu.setColour (juce::ComboBox::textColourId, base.brighter (0.2f));
    rangeMenu.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff606060));
    rangeMenu.setTooltip ("Offset range  :  set the range of cutoff offset (1oct to 3oct)");
    // IDs start at 1, giving "1 Oct" 1, "2 Oct" 2 and "3 Oct" 3.
    rangeMenu.addItemList ({ "1 Oct", "2 Oct", "3 Oct" }, 1);
    binder.bind (rangeMenu, "svf_offset_range");

    addAndMakeVisible (driveSelector);
    driveSelector.attachParameter (parameterState, "svf_drive_prepost");
    // Every button of the selector gets the same tooltip, whatever the number of buttons.
    for (int i = 0; i < driveSelector.getNumButtons(); ++i)
        driveSelector.getButton (i).setTooltip ("Pre/Post  : drive before / after filter process");

    addAndMakeVisible (smoothingBox);
    smoothingBox.setLookAndFeel (&numbBoxLookAndFeel);
    smoothingBox.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    smoothingBox.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // The same 1.3π to 2.7π sweep as the other number boxes, 252° centred on the top.
    smoothingBox.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, false);
    smoothingBox.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // The name picks the box's text format.
    smoothingBox.setName ("Percent");
    smoothingBox.setTooltip ("CF Smooth  :  smoothen the change of filter cutoff");
    smoothingBox.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
    smoothingBox.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00aaaaaa));
    smoothingBox.setColour (juce::Slider::textBoxTextColourId, base.brighter (0.2f));
    binder.bind (smoothingBox, "svf_cf_smth");

    addAndMakeVisible (typeSelector);
    typeSelector.attachParameter (parameterState, "svf_ftype");

    setOpaque (true);
}

KaTrivex_FilterMode_SVF::~KaTrivex_FilterMode_SVF()
{
    // The bindings are released first, while the controls they refer to still exist. The
    // look-and-feel pointers are then cleared on the three controls that were given one here.
    binder.unbindAll();
    knobUnits.clear();
    rangeMenu.setLookAndFeel (nullptr);
    smoothingBox.setLookAndFeel (nullptr);
    captionLabel.setLookAndFeel (nullptr);
}

std::vector<const KaParamBinder*> KaTrivex_FilterMode_SVF::getBinders() const
{
    // The order is the page's binder, the five units' binders in index order, then the drive and
    // type selectors'. Each unit's getBinder result is added as returned.
    std::vector<const KaParamBinder*> binders{ &binder };

    for (auto* unit : knobUnits)
        binders.push_back (unit->getBinder());

    binders.push_back (driveSelector.getBinder());
    binders.push_back (typeSelector.getBinder());
    return binders;
}

void KaTrivex_FilterMode_SVF::setMenuColours()
{
    const auto base = getBaseColour();
    // Popup colours are derived from the base colour: a darker background and a brighter highlight
    // at 80% alpha (0xcc), and text at 70% (0xb3).
    menuLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, base.darker (0.6f).withAlpha ((juce::uint8) 0xcc));
    menuLookAndFeel.setColour (juce::PopupMenu::textColourId, base.brighter (0.9f).withAlpha ((juce::uint8) 0xb3));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xbb000000));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, base.brighter (0.6f).withAlpha ((juce::uint8) 0xcc));
}

void KaTrivex_FilterMode_SVF::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);

    g.setColour (themeColour[0]);
    g.strokePath (separator, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The font height comes from the first caption area only; all three areas share captionHeight,
    // so one size fits all.
    g.setFont (KaCLAF_Base::fontWithPointHeight ("Bold", (float) share (0.68f, captionAreas[0].getHeight()), juce::Font::bold));

    g.setColour (getBaseColour().brighter (0.95f).withAlpha ((juce::uint8) 0x68));
    for (const auto& area : captionAreas)
        g.fillRect (area);

    g.setColour (themeColour[2].darker (0.17f));
    for (size_t i = 0; i < captionAreas.size(); ++i)
        g.drawFittedText (captionTexts[(int) i], captionAreas[i], juce::Justification::centred, 1, 0.3f);
}

void KaTrivex_FilterMode_SVF::resized()
{
    // updateLayout must run first, because every bound set here comes from the rectangles it
    // recomputes.
    updateLayout();

    captionLabel.setBounds (captionLabelArea);
    typeSelector.setBounds (typeSelectorArea);
    driveSelector.setBounds (controlAreas[0]);
    smoothingBox.setBounds (controlAreas[1]);
    rangeMenu.setBounds (controlAreas[2]);

    for (int i = 0; i < knobUnits.size(); ++i)
        knobUnits[i]->setBounds (unitAreas[(size_t) i]);
}

void KaTrivex_FilterMode_SVF::updateLayout()
{
    const auto W = getWidth(), H = getHeight();
    panelArea = { 0, 0, W, H };
    panelAreaF = panelArea.toFloat();

    // The top strip is what remains after 70% of the height: for H 500, tH is 150, and the bottom
    // area starts at y 150 with a height of 350.
    const auto tH = max0 (H - share (0.7f, H));
    topArea = { 0, 0, W, tH };
    bottomArea = { 0, juce::jmin (tH, H), W, max0 (H - tH) };

    separator.clear();
    separator.startNewSubPath (0.0f, (float) tH);
    separator.lineTo ((float) W, (float) tH);

    const auto labelY = share (0.09f, tH);
    // The caption label starts at 1.3% of the width and is about 15% wide (W less 2% and 83%).
    // Vertically it runs from 9% to 48% of tH.
    captionLabelArea = { share (0.013f, W), labelY, max0 (W - 2 * share (0.01f, W) - share (0.83f, W)), max0 (share (0.48f, tH) - labelY) };

    auto typeY = captionLabelArea.getBottom() + juce::jmax (1, share (0.1f, tH));
    auto typeHeight = max0 (share (0.8f, captionLabelArea.getHeight()));
    // If the type selector would reach the bottom of the top strip, it is cut off at 97% of tH.
    // Its y is clamped too, so the height never goes negative.
    if (typeY + typeHeight >= tH)
    {
        // Kept inside the top area, however short it is.
        const auto bottom = share (0.97f, tH);
        typeY = juce::jmin (typeY, bottom);
        typeHeight = bottom - typeY;
    }
    typeSelectorArea = { captionLabelArea.getX(), typeY, captionLabelArea.getWidth(), typeHeight };

    const auto left = captionLabelArea.getRight() + juce::jmax (1, share (0.04f, W));
    const auto right = share (0.97f, W);
    const auto top = share (0.157f, tH), bottom = share (0.95f, tH);
    // The control block runs from just right of the caption label (4% of the width, at least 1
    // pixel) to 97% of the width, and from 15.7% to 95% of tH.
    const juce::Rectangle<int> controls (juce::jmin (left, right), juce::jmin (top, bottom), max0 (right - left), max0 (bottom - top));

    const auto cW = controls.getWidth(), cH = controls.getHeight(), cx = controls.getX(), cy = controls.getY();
    const auto columnWidth = max0 (share (0.25f, cW));
    const auto captionHeight = max0 (share (0.34f, cH));
    const auto gap = share (0.07f, cW);
    // Centres three columns and two gaps in cW. For cW 600, columns of 150 and gaps of 42 use 534
    // pixels, so x1 is cx + 33.
    const auto x1 = cx + (int) ((float) (cW - 2 * gap - 3 * columnWidth) * 0.5f);

    const auto bandTop = cy + captionHeight + share (0.128f, cH);
    const auto bandHeight = max0 (cy + cH - 1 - bandTop);
    const auto inset = share (0.1f, columnWidth);
    const auto controlWidth = max0 (columnWidth - 2 * inset);
    const auto controlHeight = max0 (bandHeight - 2 * share (0.15f, bandHeight));
    // The controls start below bandTop by 12% of the caption height, and are inset 10% of the
    // column width on each side, the same inset as the captions.
    const auto controlY = bandTop + share (0.12f, captionHeight);

    for (size_t k = 0; k < 3; ++k)
    {
        const auto x = x1 + (int) k * (columnWidth + gap) + inset;
        captionAreas[k] = { x, cy, controlWidth, captionHeight };
        controlAreas[k] = { x, controlY, controlWidth, controlHeight };
    }

    const auto margin = share (0.073f, H);
    const auto innerX = bottomArea.getX() + 1, innerWidth = max0 (W - 2);
    const auto innerY = bottomArea.getY() + margin, unitHeight = max0 (bottomArea.getHeight() - 2 * margin);
    // Each unit is 68% as wide as it is tall. For H 500, the margin is 36, the height is 350 - 72
    // = 278 and the width is 189.
    const auto unitWidth = max0 (share (0.68f, unitHeight));
    const auto unitGap = share (0.046f, W);
    // Centres five units and four gaps within the bottom area, which is inset by one pixel on each
    // side.
    const auto firstX = innerX + (int) ((float) (innerWidth - 4 * unitGap - 5 * unitWidth) * 0.5f);

    // Left to right: Drive, Filter output, Cutoff, Reso, Offset.
    const Unit rowOrder[]{ driveUnit, filterOutputUnit, cutoffUnit, resoUnit, offsetUnit };
    // unitAreas is indexed by unit, not by place, so resized can give knobUnits[i] its rectangle
    // by i while the units appear on screen in rowOrder.
    for (int place = 0; place < numUnits; ++place)
        unitAreas[(size_t) rowOrder[place]] = { firstX + place * (unitWidth + unitGap), innerY, unitWidth, unitHeight };
}

void KaTrivex_FilterMode_SVF::updateColours()
{
    const auto base = getBaseColour();

    for (auto* unit : knobUnits)
        unit->setBaseColour (base);

    setMenuColours();
    driveSelector.setBaseColour (base);
    // Only the text colours of the smoothing box and the range menu depend on the base colour;
    // their other colours were set once in the constructor.
    smoothingBox.setColour (juce::Slider::textBoxTextColourId, base.brighter (0.2f));
    rangeMenu.setColour (juce::ComboBox::textColourId, base.brighter (0.2f));
    typeSelector.setBaseColour (base);
    repaint();
}
