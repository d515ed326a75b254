/*
 * Builds the three-band equaliser panel: six bipolar knobs and a power toggle bound to parameters
 * through one binder, a caption with a fixed look, and three stroked band symbols. resized calls
 * updateLayout, which recomputes every area, path and stroke width only when the size has changed,
 * and then places the controls. paint fills the background and strokes the symbols cached by that
 * layout. updateColours re-derives the knob and power-button colours from the base colour, while
 * the caption keeps its fixed greys.
 */
#include "KaTrivex_EqPanel.h"

namespace
{
// Truncates toward zero. For example, share (0.325f, 210) = 68.
int share (float fraction, int length)
{
    return (int) (fraction * (float) length);
}

/** The symbol of band 0 (low shelf), 1 (bell) or 2 (high shelf) in `box`: each shows its band's
    boost and cut shapes at once. */
juce::Path bandSymbol (int band, juce::Rectangle<float> box)
{
    const auto x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight();
    juce::Path path;

    // Each shelf is drawn as one stroke from the flat side plus a second subpath branching at the
    // knee, so boost and cut share the flat half. Any band other than 0 or 1 draws the high shelf.
    if (band == 0)
    {
        path.startNewSubPath (x + w, y + 0.5f * h);
        path.lineTo (x + 0.6f * w, y + 0.5f * h);
        path.lineTo (x + 0.4f * w, y + 0.1f * h);
        path.lineTo (x, y + 0.1f * h);
        path.startNewSubPath (x + 0.6f * w, y + 0.5f * h);
        path.lineTo (x + 0.4f * w, y + 0.9f * h);
        path.lineTo (x, y + 0.9f * h);
    }
    else if (band == 1)
    {
        path.startNewSubPath (x, y + 0.5f * h);
        path.lineTo (x + 0.25f * w, y + 0.5f * h);
        // A quadratic's midpoint is 0.25·start + 0.5·control + 0.25·end. Here that is 0.25 − 0.175
        // = 0.075h, so the peak stays inside the box even though the control point lies 0.35h
        // above it. The cut mirrors this at 0.925h.
        path.quadraticTo (x + 0.5f * w, y - 0.35f * h, x + 0.75f * w, y + 0.5f * h);
        path.lineTo (x + w, y + 0.5f * h);
        path.startNewSubPath (x + 0.25f * w, y + 0.5f * h);
        path.quadraticTo (x + 0.5f * w, y + h + 0.35f * h, x + 0.75f * w, y + 0.5f * h);
    }
    else
    {
        path.startNewSubPath (x, y + 0.5f * h);
        path.lineTo (x + 0.4f * w, y + 0.5f * h);
        path.lineTo (x + 0.6f * w, y + 0.1f * h);
        path.lineTo (x + w, y + 0.1f * h);
        path.startNewSubPath (x + 0.4f * w, y + 0.5f * h);
        path.lineTo (x + 0.6f * w, y + 0.9f * h);
        path.lineTo (x + w, y + 0.9f * h);
    }
    return path;
}
} // namespace

KaTrivex_EqPanel::KaTrivex_EqPanel (juce::AudioProcessorValueTreeState& parameterState)
    : binder (parameterState)
{
    const auto base = getBaseColour();
    const juce::String gainTip = "Gain :  sets the amount of boost or cut";
    const juce::String freqTip = "Freq  :  sets the center or turnover frequencies";

    // knobs is indexed by enumerator, so the loops need not follow the enum's declaration order.
    for (const auto knob : { lowGain, midGain, highGain })
        setupKnob (knobs[(size_t) knob], &bipolarKnobLookAndFeel, "Gain", gainTip);
    for (const auto knob : { lowFreq, midFreq, highFreq })
        setupKnob (knobs[(size_t) knob], &bipolarKnobLookAndFeel, "Freq", freqTip);

    const std::pair<Knob, const char*> bindings[]{
        { lowGain, "eq_low_g" },
        { midGain, "eq_mid_g" },
        { highGain, "eq_hi_g" },
        { lowFreq, "eq_low_f" },
        { midFreq, "eq_mid_f" },
        { highFreq, "eq_hi_f" },
    };
    // Each knob is bound to one parameter ID. The binder holds these until unbindAll runs in the
    // destructor.
    for (const auto& [knob, id] : bindings)
        binder.bind (knobs[(size_t) knob], id);

    powerButton.setLookAndFeel (&powerButtonLookAndFeel);
    powerButton.setTooltip ("Power Button  :  toggles the on/off state of 3band equalizer");
    powerButton.setClickingTogglesState (true);
    // updateColours sets these again later, except buttonColourId, which only this constructor
    // sets.
    powerButton.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.15f));
    powerButton.setColour (juce::TextButton::buttonColourId, themeColour[0]);
    powerButton.setColour (juce::TextButton::textColourOnId, base);
    powerButton.setColour (juce::TextButton::textColourOffId, base.withAlpha ((juce::uint8) 0xb3));
    addAndMakeVisible (powerButton);
    binder.bind (powerButton, "eq_on");

    addAndMakeVisible (caption);
    caption.setEditable (false, false, false);
    caption.setWantsKeyboardFocus (false);
    caption.setLookAndFeel (&sectionLabelLookAndFeel);
    caption.setText ("EQ", juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, juce::Colour (0xffbfbfbf));
    caption.setColour (juce::Label::backgroundColourId, juce::Colour (0xff707070));

    setOpaque (true);
    // paint fills the whole area, so the panel can be opaque. Buffering caches its drawing as an
    // image until it is repainted.
    setBufferedToImage (true);
}

KaTrivex_EqPanel::~KaTrivex_EqPanel()
{
    // The bindings are dropped first, while the controls still exist. Then each control's
    // look-and-feel pointer is cleared.
    binder.unbindAll();
    powerButton.setLookAndFeel (nullptr);
    for (auto& knob : knobs)
        knob.setLookAndFeel (nullptr);
    caption.setLookAndFeel (nullptr);
}

void KaTrivex_EqPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);

    g.setColour (juce::Colour (0xff909090));
    // Mitered joins and butt caps keep the shelf corners sharp. The thickness comes from the last
    // layout.
    const juce::PathStrokeType stroke (strokeThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    for (const auto& symbol : symbols)
        g.strokePath (symbol, stroke);
}

void KaTrivex_EqPanel::resized()
{
    // Lays out first, so the areas below belong to the current size.
    updateLayout();

    caption.setBounds (captionArea);
    powerButton.setBounds (powerArea);
    for (const auto knob : { lowGain, lowFreq, midGain, midFreq, highGain, highFreq })
        knobs[(size_t) knob].setBounds (knobAreas[(size_t) knob]);
}

void KaTrivex_EqPanel::updateLayout()
{
    const auto W = getWidth(), H = getHeight();
    const juce::Rectangle<int> whole (0, 0, W, H);

    // If the size is unchanged, the cached areas and paths are kept and numLayouts does not grow.
    if (panelArea == whole)
        return;

    panelArea = whole;
    panelAreaF = whole.toFloat();
    ++numLayouts;

    // With W = 210 and H = 310: lx = 68, ly0 = 15 and lb = 49, so the caption is {68, 15, 74, 34}.
    // jmin and jmax keep the height from going negative on tiny panels.
    const auto lx = share (0.325f, W);
    const auto ly0 = share (0.05f, H), lb = share (0.16f, H);
    const auto ly = juce::jmin (ly0, lb), lh = juce::jmax (lb - ly0, 0);
    captionArea = { lx, ly, juce::jmax (W - 2 * lx, 0), lh };

    // Continuing the example: p = 3, side = 28 and powerGap = 3, so the square is at x = 68 − (34
    // + 3) = 31, y = 18. Because x is offset by lh rather than side, 2p more pixels of space are
    // left before the caption.
    const auto p = share (0.015f, W);
    const auto side = juce::jmax (lh - 2 * p, 0);
    const auto powerGap = juce::jmax (share (0.016f, W), 1);
    powerArea = { lx - (lh + powerGap), ly + p, side, side };

    // Symbol row: iy = 15 + 34 + 21 = 70, ih = 31 and iw = 208.
    const auto iy = ly + lh + juce::jmax (share (0.07f, H), 1);
    const auto ih = juce::jmax (share (0.1f, H), 0);
    const auto iw = juce::jmax (W - 2, 0);
    symbolRowArea = { 1, iy, iw, ih };

    // Example: kx = 10, kt = 190, top0 = 104, bottom = 297, band = 96, kw = 55, kh = 60 and x0 =
    // 10 + 2 = 12. The columns are 12, 77 and 142.
    const auto kx = share (0.05f, W);
    const auto kt = juce::jmax (W - 2 * kx, 0);
    const auto top0 = iy + ih + juce::jmax (share (0.01f, H), 1);
    const auto bottom = share (0.96f, H);
    const auto top = juce::jmin (top0, bottom);
    const auto band = (int) ((float) juce::jmax (bottom - top0, 0) * 0.5f);
    const auto kw = juce::jmax ((int) ((float) kt * 0.29f), 0);
    const auto kh = (int) ((float) kw * 1.1f);
    const auto x0 = kx + (int) ((float) (kt - 2 * kx - 3 * kw) * 0.5f);
    const int columnX[]{ x0, x0 + kx + kw, x0 + 2 * (kx + kw) };
    // Gains are centred in the upper half of the space between the symbols and the bottom, and
    // frequencies one band lower. In the example, c0 = 152 and c1 = 248.
    const auto c0 = top + band / 2, c1 = c0 + band;

    const Knob gains[]{ lowGain, midGain, highGain }, freqs[]{ lowFreq, midFreq, highFreq };
    for (size_t i = 0; i < 3; ++i)
    {
        knobAreas[(size_t) gains[i]] = { columnX[i], c0 - kh / 2, kw, kh };
        knobAreas[(size_t) freqs[i]] = { columnX[i], c1 - kh / 2, kw, kh };
    }

    // Each box is 18% of the row width, centred on its knob column. In the example bw = 37, so
    // band 0's box starts at 12 + 27 − 18.5 = 20.5.
    const auto bw = (float) juce::jmax ((int) ((float) iw * 0.18f), 0);
    for (size_t i = 0; i < 3; ++i)
        symbolBoxes[i] = { (float) (columnX[i] + kw / 2) - bw * 0.5f, (float) iy, bw, (float) ih };

    for (size_t i = 0; i < 3; ++i)
        symbols[i] = bandSymbol ((int) i, symbolBoxes[i]);

    // Scales with height but is never thinner than one pixel. H = 310 gives 2.17.
    strokeThickness = juce::jmax (0.007f * (float) H, 1.0f);
}

void KaTrivex_EqPanel::updateColours()
{
    const auto base = getBaseColour();

    for (const auto knob : { lowGain, lowFreq, midGain, midFreq, highGain, highFreq })
    {
        auto& k = knobs[(size_t) knob];
        // Only the thumb and text-box outline follow the base colour. The black outline and grey
        // text are fixed.
        k.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
        k.setColour (juce::Slider::textBoxOutlineColourId, base);
        k.setColour (juce::Slider::thumbColourId, base);
        k.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
    }

    powerButton.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.15f));
    powerButton.setColour (juce::TextButton::textColourOnId, base);
    powerButton.setColour (juce::TextButton::textColourOffId, base.withAlpha ((juce::uint8) 0xb3));
}
