/*
 * Builds and lays out one formant unit. A header strip holds the character menu and smoothing box
 * under painted captions. Below it are a title row with a power switch, the vowel knob unit
 * centred over a symbol display, pan and level units at the sides and a resonance knob. The panel
 * binds its own controls to parameters prefixed "vowel_v<n>_", with n = unitIndex + 1, and hands
 * the same prefix to the knob units. The vowel knob's listener keeps currentSymbol in step. paint
 * draws the symbol from layout areas that only updateLayout fills.
 */
#include "KaTrivex_FilterMode_Vowel_UnitPanel.h"

namespace
{
// Scales, then truncates toward zero, the rounding every proportion in the layout uses: trunc
// (0.85f, 400) is 340.
int trunc (float k, int x) noexcept { return (int) (k * (float) x); }
int max0 (int x) noexcept { return juce::jmax (0, x); }

// Vowels 0..9 as the phonetic face encodes them.
const juce::StringArray& vowelSymbols()
{
    static const juce::StringArray symbols{ "i", "Y", "U", "A", "a", "o", "H", "u", "V", "C" };
    return symbols;
}
} // namespace

KaTrivex_FilterMode_Vowel_UnitPanel::KaTrivex_FilterMode_Vowel_UnitPanel (juce::AudioProcessorValueTreeState& parameterState, int index)
    : unitIndex (index)
    , binder (parameterState)
    , currentSymbol (symbolFor (0))
{
    // Each row gives a knob unit's caption, tooltip, a flag the knob-unit code reads, and the
    // suffix passed on with the parameter prefix.
    static const KaTrivex_KnobUnitWithModPanel::UnitRow rows[numUnits]{
        { "Vowel", "Vowel :  sets vowel frequencies", false, "vowel" },
        { "Pan", "Pan :  sets the panning position of filter output", true, "pan" },
        { "Level", "Level  :  sets the output level", true, "lev" },
    };

    KaTrivex_KnobUnitWithModPanel::addUnits (knobUnits, rows, numUnits);

    // Listening before the binding: the binding's first value already reaches the symbol.
    auto& vowelKnob = knobUnits[vowelUnit]->getMainKnob();
    vowelKnob.addListener (this);
    // sliderValueChanged checks this ID to tell the vowel knob's changes apart.
    vowelKnob.setComponentID ("vowel");

    // Unit index 0 gives the prefix "vowel_v1_", so its resonance parameter is "vowel_v1_reso".
    const auto tag = "vowel_v" + juce::String (unitIndex + 1) + "_";
    KaTrivex_KnobUnitWithModPanel::showAndAttachUnits (*this, knobUnits, rows, parameterState, tag);

    setupKnob (resoKnob, &knobLookAndFeel, "Reso", "Reso  :  sets the resonance at th cutoff frequency");
    binder.bind (resoKnob, tag + "reso");

    addAndMakeVisible (smoothBox);
    smoothBox.setLookAndFeel (&numberBoxLookAndFeel);
    smoothBox.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    smoothBox.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    smoothBox.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, false);
    smoothBox.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    smoothBox.setName ("Percent");
    smoothBox.setTooltip ("Smooth  :  sets the smoothess of the cutoff changes");
    binder.bind (smoothBox, tag + "smth");

    addAndMakeVisible (title);
    title.setLookAndFeel (&titleLookAndFeel);
    title.setText ("Formant " + juce::String (unitIndex + 1), juce::dontSendNotification);
    title.setJustificationType (juce::Justification::centred);
    title.setEditable (false, false);
    title.setColour (juce::Label::textColourId, juce::Colour (0xffbfbfbf));
    title.setColour (juce::Label::backgroundColourId, juce::Colour (0xff707070));

    onOffButton.setLookAndFeel (&powerLookAndFeel);
    onOffButton.setTooltip ("Power  :  toggles the on/off state of the filter unit");
    onOffButton.setClickingTogglesState (true);
    addAndMakeVisible (onOffButton);
    binder.bind (onOffButton, tag + "onoff");

    addAndMakeVisible (characterMenu);
    characterMenu.setLookAndFeel (&menuLookAndFeel);
    characterMenu.setEditableText (false);
    characterMenu.setJustificationType (juce::Justification::centredLeft);
    characterMenu.setScrollWheelEnabled (true);
    characterMenu.setTooltip ("Character  :  changes the sound character");
    // Item IDs start at 1, so the choices carry IDs 1 to 3; the menu is filled before its binding
    // so the first value finds an item.
    characterMenu.addItemList ({ "1", "2", "3" }, 1);

    applyControlColours();
    binder.bind (characterMenu, tag + "char");

    // Opaque because paint fills every pixel with the background first.
    setOpaque (true);
    setBufferedToImage (true);
}

KaTrivex_FilterMode_Vowel_UnitPanel::~KaTrivex_FilterMode_Vowel_UnitPanel()
{
    // Detaches the listener and drops every attachment while the knob units and controls still
    // exist.
    knobUnits[vowelUnit]->getMainKnob().removeListener (this);
    binder.unbindAll();

    // Clears each control's look-and-feel pointer before the look-and-feel members are destroyed.
    for (auto* c : std::initializer_list<juce::Component*>{ &resoKnob, &smoothBox, &onOffButton, &characterMenu, &title })
        c->setLookAndFeel (nullptr);
}

juce::String KaTrivex_FilterMode_Vowel_UnitPanel::symbolFor (int index)
{
    // The knob carries 0..9, but a value from outside that range must not read past the table.
    return vowelSymbols()[juce::jlimit (0, vowelSymbols().size() - 1, index)];
}

std::vector<const KaParamBinder*> KaTrivex_FilterMode_Vowel_UnitPanel::getBinders() const
{
    // Own binder first, covering reso, smooth, power and character; knob units reporting no binder
    // are skipped.
    std::vector<const KaParamBinder*> all{ &binder };

    for (auto* unit : knobUnits)
        if (auto* b = unit->getBinder())
            all.push_back (b);

    return all;
}

void KaTrivex_FilterMode_Vowel_UnitPanel::sliderValueChanged (juce::Slider* slider)
{
    if (slider == nullptr || slider->getComponentID() != "vowel")
        return;

    // The cast truncates toward zero, so a value of 3.9 picks index 3. The repaint covers only the
    // symbol display.
    currentSymbol = symbolFor ((int) slider->getValue());
    repaint (symbolArea);
}

void KaTrivex_FilterMode_Vowel_UnitPanel::applyControlColours()
{
    // Every colour not fixed here derives from the current base colour, so this runs again from
    // updateColours whenever the base changes.
    const auto base = getBaseColour();

    resoKnob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    resoKnob.setColour (juce::Slider::textBoxOutlineColourId, base);
    resoKnob.setColour (juce::Slider::thumbColourId, base);
    resoKnob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));

    characterMenu.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00202020));
    characterMenu.setColour (juce::ComboBox::textColourId, base.brighter (0.2f));
    characterMenu.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff606060));

    menuLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, base.darker (0.6f).withAlpha ((juce::uint8) 0xcc));
    menuLookAndFeel.setColour (juce::PopupMenu::textColourId, base.brighter (0.9f).withAlpha ((juce::uint8) 0xb3));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xbb000000));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, base.brighter (0.6f).withAlpha ((juce::uint8) 0xcc));

    smoothBox.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
    smoothBox.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00aaaaaa));
    smoothBox.setColour (juce::Slider::textBoxTextColourId, base.brighter (0.2f));

    onOffButton.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.15f));
    onOffButton.setColour (juce::TextButton::buttonColourId, themeColour[0]);
    onOffButton.setColour (juce::TextButton::textColourOnId, base);
    onOffButton.setColour (juce::TextButton::textColourOffId, base.withAlpha ((juce::uint8) 0xb3));
}

void KaTrivex_FilterMode_Vowel_UnitPanel::updateColours()
{
    // Knob units keep their own colours, so the new base goes to each of them as well as to the
    // panel's controls.
    for (auto* unit : knobUnits)
        unit->setBaseColour (getBaseColour());

    applyControlColours();

    // The panel is cached as an image: its painted captions and symbol follow only on a repaint.
    repaint();
}

void KaTrivex_FilterMode_Vowel_UnitPanel::updateLayout()
{
    const auto w = getWidth(), h = getHeight();
    panelArea = { 0, 0, w, h };
    panelAreaF = panelArea.toFloat();

    // The header strip is what truncating 85% leaves. With h=400, hh=60, and the bottom area
    // starts at y=60 with a height of 340.
    const auto hh = max0 (h - trunc (0.85f, h));
    topArea = { 0, 0, w, hh };
    const auto yb = juce::jmin (hh, h), hb = max0 (h - hh);
    bottomArea = { 0, yb, w, hb };

    separator.clear();
    separator.startNewSubPath (0.0f, (float) hh);
    separator.lineTo ((float) w, (float) hh);

    // With hh=60, captions span y=3..31 (28 high) and the menu and box row spans y=18..48. jmin
    // and max0 keep every y and height valid when the strip is only a few pixels tall.
    const auto ct = trunc (0.065f, hh), cb = trunc (0.53f, hh);
    const auto captionY = juce::jmin (ct, cb), captionH = max0 (cb - ct);
    const auto rt = trunc (0.3f, hh), rb = trunc (0.805f, hh);
    const auto rowY = juce::jmin (rt, rb), rowH = max0 (rb - rt);

    // Left to right: character caption, gap g, menu, a wider gap, the smooth caption (88% of the
    // first caption's width), gap g, then the box up to 96% of the width. If the captions already
    // pass that point, the box keeps zero width.
    const auto x1 = trunc (0.016f, w), w1 = max0 (trunc (0.25f, w)), g = trunc (0.035f, w);
    characterCaptionArea = { x1, captionY, w1, captionH };
    characterMenuArea = { x1 + w1 + g, rowY, max0 (trunc (0.17f, w)), rowH };
    smoothCaptionArea = { characterMenuArea.getRight() + trunc (0.045f, w), captionY, max0 (trunc (0.88f, w1)), captionH };
    const auto boxLeft = smoothCaptionArea.getRight() + g, boxRight = trunc (0.96f, w);
    smoothBoxArea = { juce::jmin (boxLeft, boxRight), rowY, max0 (boxRight - boxLeft), rowH };

    const auto x5 = trunc (0.035f, w), y5 = yb + trunc (0.055f, hb);
    const auto h5 = max0 (trunc (0.105f, h));
    const auto titleRight = x5 + max0 (w - 2 * trunc (0.23f, w));
    const auto side = max0 (h5 - 2);
    // The power button is a square two pixels shorter than the title row, centred on it vertically
    // at the row's left edge.
    onOffArea = { x5, y5 + h5 / 2 - side / 2, side, side };
    // The title starts after the button and a gap of x5 (at least 1), clamped so its width never
    // goes negative.
    const auto titleLeft = juce::jmin (x5 + juce::jmax (1, x5) + side, titleRight);
    titleArea = { titleLeft, y5, titleRight - titleLeft, h5 };

    // The vowel unit is centred with a margin of xu on each side and a height of 1.53 times its
    // width. With w=200 and h=400: xu=67, wu=66, hu=100, yu=148.
    const auto xu = trunc (0.338f, w), yu = yb + trunc (0.26f, hb);
    const auto wu = max0 (w - 2 * xu), hu = trunc (1.53f, wu);
    unitAreas[vowelUnit] = { xu, yu, wu, hu };

    const auto inset = trunc (0.03f, w);
    // The symbol display runs from just below the vowel unit to 96.8% of the height; with the
    // numbers above, it spans y=265..387.
    const auto symbolTop = yu + hu + trunc (0.05f, hb), symbolBottom = trunc (0.968f, h);
    symbolArea = { xu + inset, juce::jmin (symbolTop, symbolBottom), max0 (wu - 2 * inset), max0 (symbolBottom - symbolTop) };

    const auto sw = max0 (trunc (0.79f, wu)), sh = max0 (trunc (0.8f, hu)), sy = trunc (0.64f, h);
    // Pan and level take 79% of the vowel unit's width and 80% of its height at 64% of the height,
    // mirrored about the centre by the same 3.3% margin.
    unitAreas[panUnit] = { trunc (0.033f, w), sy, sw, sh };
    unitAreas[levelUnit] = { w - trunc (0.033f, w) - sw, sy, sw, sh };

    const auto m = juce::jmax (1, trunc (0.02f, h));
    // The reso knob sits right of the vowel unit, in a box wu wide and 1.1·wu tall, inset by m (at
    // least one pixel) on each side.
    resoArea = { xu + wu + m + 1, yb + trunc (0.055f, h) + m, max0 (wu - 2 * m), max0 (max0 (trunc (1.1f, wu)) - 2 * m) };
}

void KaTrivex_FilterMode_Vowel_UnitPanel::resized()
{
    updateLayout();

    title.setBounds (titleArea);
    onOffButton.setBounds (onOffArea);

    for (int i = 0; i < knobUnits.size(); ++i)
        knobUnits[i]->setBounds (unitAreas[i]);

    resoKnob.setBounds (resoArea);
    characterMenu.setBounds (characterMenuArea);
    smoothBox.setBounds (smoothBoxArea);
}

void KaTrivex_FilterMode_Vowel_UnitPanel::paint (juce::Graphics& g)
{
    const auto base = getBaseColour();

    g.fillAll (themeColour[2]);

    g.setColour (themeColour[0]);
    g.strokePath (separator, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const auto display = symbolArea.toFloat();
    g.setColour (juce::Colour (0xff000000));
    g.fillRoundedRectangle (display, 4.0f);

    // The border is 0.5% of the height, never below one pixel; the inner fill leaves that much of
    // the black showing as a frame.
    const auto e = juce::jmax (1.0f, 0.005f * (float) getHeight());
    const auto inner = juce::Rectangle<float> (display.getX() + e, display.getY() + e, juce::jmax (0.0f, display.getWidth() - 2.0f * e), juce::jmax (0.0f, display.getHeight() - 2.0f * e));
    g.setColour (base.darker (0.3f).withAlpha ((juce::uint8) 0x7f));
    g.fillRoundedRectangle (inner, 4.0f);

    // The symbol font is 65% of the display height; a 122-pixel display gives 79 points.
    g.setFont (KaCLAF_Base::fontWithPointHeight ("Aglaia", (float) trunc (0.65f, symbolArea.getHeight()), juce::Font::bold));
    g.setColour (base.brighter (0.7f).withAlpha ((juce::uint8) 0xb3));
    g.drawFittedText (currentSymbol, symbolArea, juce::Justification::centred, 1, 0.3f);

    // One font serves both captions, and both caption backgrounds share one fill before the text
    // colour changes.
    g.setFont (KaCLAF_Base::fontWithPointHeight ("Bold", (float) trunc (0.63f, characterCaptionArea.getHeight()), juce::Font::bold));
    g.setColour (base.brighter (0.95f).withAlpha ((juce::uint8) 0x68));
    g.fillRect (characterCaptionArea);
    g.fillRect (smoothCaptionArea);

    g.setColour (themeColour[2].darker (0.17f));
    g.drawFittedText ("Character", characterCaptionArea, juce::Justification::centred, 1, 0.3f);
    g.drawFittedText ("Smooth", smoothCaptionArea, juce::Justification::centred, 1, 0.3f);
}
