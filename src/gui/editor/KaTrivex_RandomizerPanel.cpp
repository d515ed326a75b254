/*
 * Builds the randomizer panel from the sections table: for each of six sections, a randomise/clear
 * pair, a range knob and a name label, along with a caption and two option toggles. The pair
 * buttons and the knobs carry the table's component IDs, so a single shared listener can tell
 * which section sent an event. Each knob and toggle is bound through the binder to a parameter.
 * resized calls updateLayout, which fills the rectangle members from the current size, and then
 * places the children. updateColours and colourToggles restyle everything with the current base
 * colour.
 */
#include "KaTrivex_RandomizerPanel.h"

namespace
{
// One entry per column, in left-to-right order: randomId and clearId become the pair's component
// IDs, knobId the knob's, and paramId names the parameter the knob is bound to.
struct Section
{
    const char* label;
    const char* randomId;
    const char* clearId;
    const char* knobId;
    const char* paramId;
};

// The order matches the section numbers that the editor gives the "rnd_"/"clr_" IDs, with filter
// as 0 and the second effect as 5.
constexpr Section sections[KaTrivex_RandomizerPanel::numSections]{
    { "Filter", "rnd_filt", "clr_filt", "rndrange_filt", "rndrg_f" },
    { "AmpPan", "rnd_amp", "clr_amp", "rndrange_amp", "rndrg_a" },
    { "Mod1", "rnd_mod1", "clr_mod1", "rndrange_mod1", "rndrg_m1" },
    { "Mod2", "rnd_mod2", "clr_mod2", "rndrange_mod2", "rndrg_m2" },
    { "FX1", "rnd_fx1", "clr_fx1", "rndrange_fx1", "rndrg_f1" },
    { "FX2", "rnd_fx2", "clr_fx2", "rndrange_fx2", "rndrg_f2" },
};

// Scales x by the fraction k and truncates, so t (0.153f, 763) gives 116.
int t (float k, int x) { return (int) (k * (float) x); }
// Keeps computed sizes at zero or above when the panel is tiny.
int clamp0 (int v) { return juce::jmax (0, v); }
} // namespace

KaTrivex_RandomizerPanel::KaTrivex_RandomizerPanel (juce::AudioProcessorValueTreeState& parameterState,
                                                    juce::Slider::Listener* sliderListener,
                                                    juce::Button::Listener* buttonListener)
    : binder (parameterState)
{
    const auto base = getBaseColour();
    const auto panelColour = themeColour[2];

    addAndMakeVisible (caption);
    caption.setLookAndFeel (&captionLookAndFeel);
    caption.setText ("Randomizer", juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, juce::Colour (0xffbfbfbf));
    caption.setColour (juce::Label::backgroundColourId, juce::Colour (0xff707070));

    for (int i = 0; i < numSections; ++i)
    {
        auto& pair = pairs[(size_t) i];
        addAndMakeVisible (pair);
        pair.randomButton.setComponentID (sections[i].randomId);
        pair.clearButton.setComponentID (sections[i].clearId);
        // With a null listener, the buttons still work as components but report their clicks to
        // nobody.
        if (buttonListener != nullptr)
        {
            pair.randomButton.addListener (buttonListener);
            pair.clearButton.addListener (buttonListener);
        }
    }

    for (int i = 0; i < numSections; ++i)
    {
        auto& knob = rangeKnobs[(size_t) i];
        addAndMakeVisible (knob);
        knob.setLookAndFeel (&knobLookAndFeel);
        knob.setOpaque (true);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // JUCE measures rotary angles clockwise from twelve o'clock, so this sweep of 1.4π runs
        // from 1.3π to 2.7π, centred straight up at 2π.
        knob.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, false);
        // Hides the mouse pointer while it is over a knob.
        knob.setMouseCursor (juce::MouseCursor::NoCursor);
        knob.setName ("Rnd Range");
        knob.setTooltip ("Rnd Range  :  sets the randomize range of the target section");
        knob.setColour (juce::Slider::backgroundColourId, panelColour);
        knob.setColour (juce::Slider::textBoxOutlineColourId, base);
        knob.setColour (juce::Slider::textBoxTextColourId, base.brighter (0.2f));
        knob.setComponentID (sections[i].knobId);
        // A null slider listener leaves the knobs bound to their parameters but unobserved by any
        // outside listener.
        if (sliderListener != nullptr)
            knob.addListener (sliderListener);
    }

    for (int i = 0; i < numSections; ++i)
        binder.bind (rangeKnobs[(size_t) i], sections[i].paramId);

    const std::pair<juce::TextButton*, const char*> toggles[]{
        { &modDepthToggle, "Rnd Option Button  :  toggles whether modulation depth knobs will be affected by randomize" },
        { &fxTypeToggle, "Rnd Option Button  :  toggles whether fx type will be affected by randomize" },
    };
    for (auto [toggle, tip] : toggles)
    {
        addAndMakeVisible (*toggle);
        toggle->setLookAndFeel (&toggleLookAndFeel);
        toggle->setClickingTogglesState (true);
        toggle->setTooltip (tip);
        toggle->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                   | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    }
    // Applies the toggle colours now; updateColours calls the same helper again whenever the base
    // colour changes.
    colourToggles();
    binder.bind (modDepthToggle, "rndopt_m");
    binder.bind (fxTypeToggle, "rndopt_f");

    for (int i = 0; i < numSections; ++i)
    {
        auto& label = sectionLabels[(size_t) i];
        addAndMakeVisible (label);
        // A SharedResourcePointer shares one look-and-feel object among every holder and keeps it
        // alive while any holder exists.
        label.setLookAndFeel (&sectionLabelLookAndFeel.get());
        label.setOpaque (true);
        // Each label is cached as an image and redrawn only when it changes.
        label.setBufferedToImage (true);
        label.setEditable (false);
        label.setText (sections[i].label, juce::dontSendNotification);
        label.setColour (juce::Label::backgroundColourId, base.brighter (0.3f));
        label.setColour (juce::Label::textColourId, panelColour.darker (0.1f));
    }

    setOpaque (true);
    setBufferedToImage (true);
}

KaTrivex_RandomizerPanel::~KaTrivex_RandomizerPanel()
{
    // Unbinds every control first, while all the controls still exist.
    binder.unbindAll();
    caption.setLookAndFeel (nullptr);
    modDepthToggle.setLookAndFeel (nullptr);
    fxTypeToggle.setLookAndFeel (nullptr);
    // Every knob and label is detached from its look-and-feel as well, not only the caption and
    // the toggles.
    for (auto& knob : rangeKnobs)
        knob.setLookAndFeel (nullptr);
    for (auto& label : sectionLabels)
        label.setLookAndFeel (nullptr);
}

void KaTrivex_RandomizerPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_RandomizerPanel::resized()
{
    // Recomputes the rectangles before placing any child.
    updateLayout();
    caption.setBounds (captionArea);
    modDepthToggle.setBounds (modDepthArea);
    fxTypeToggle.setBounds (fxTypeArea);
    for (size_t i = 0; i < (size_t) numSections; ++i)
    {
        sectionLabels[i].setBounds (labelAreas[i]);
        pairs[i].setBounds (pairAreas[i]);
        rangeKnobs[i].setBounds (knobAreas[i]);
    }
}

void KaTrivex_RandomizerPanel::updateLayout()
{
    panelArea = getLocalBounds();
    panelAreaF = panelArea.toFloat();

    const int W = getWidth(), H = getHeight();

    // The caption width is the width minus two 0.5% margins, minus 80% of the width; with W = 1000
    // this gives 990 - 800 = 190.
    const int cw = clamp0 (clamp0 (W - 2 * t (0.005f, W)) - t (0.8f, W));
    // With H = 200, the caption runs from y = 22 down to t (0.46, 200) = 92, a height of 70.
    captionArea = { t (0.012f, W), t (0.11f, H), cw, clamp0 (t (0.46f, H) - t (0.11f, H)) };

    const int m = t (0.012f, W), r = t (0.03f, W);
    const int s = captionArea.getBottom() + t (0.06f, H);
    const int o = t (0.99f, H);
    // Example, continuing W = 1000 and H = 200: s = 92 + 12 = 104 and o = 198, so h1 = 94 is the
    // band under the caption that holds both toggles.
    const int h1 = clamp0 (o - s);
    const int y1 = juce::jmin (s, o);
    const int h2 = clamp0 (t (0.47f, h1));
    const int toggleWidth = clamp0 (cw - 2 * r);
    modDepthArea = { m + r, y1, toggleWidth, h2 };
    // Each toggle gets 47% of that band, with a 3% gap between them: modDepth sits at y 104 with
    // height 44, and fxType at y 104 + 44 + 2 = 150.
    fxTypeArea = { m + r, y1 + h2 + t (0.03f, h1), toggleWidth, h2 };

    const int x1 = m + cw + juce::jmax (1, t (0.023f, W));
    const int right = t (0.988f, W);
    const int w1 = clamp0 (right - x1);
    const int X = juce::jmin (x1, right);
    const int k = clamp0 (t (0.153f, w1));
    const int g = juce::jmax (1, t (0.015f, w1));
    // Centres six columns of width k with five gaps of g: with x1 = 225 and right = 988, w1 = 763,
    // k = 116, g = 11 and lead = 0.5 * (763 - 55 - 696) = 6.
    const int lead = (int) (0.5f * (float) (w1 - 5 * g - 6 * k));

    const int labelY = t (0.13f, H);
    const int labelH = clamp0 (t (0.22f, H));
    const int pairY = labelY + labelH + juce::jmax (1, t (0.08f, H));
    const int pairH = clamp0 (t (0.215f, H));
    // Rows stack label, pair and knob: with H = 200, the label sits at 26 (height 44), the pair at
    // 86 (height 43) and the knob at 153.
    const int knobTop = pairY + pairH + juce::jmax (1, t (0.12f, H));
    const int knobEnd = t (0.92f, H);

    for (int i = 0; i < numSections; ++i)
    {
        // Column i starts at X + lead + i * 127 in the example, so the sixth column ends at 982,
        // inside the right edge of 988.
        const int x = X + lead + i * (k + g);
        labelAreas[(size_t) i] = { x, labelY, k, labelH };
        pairAreas[(size_t) i] = { x, pairY, k, pairH };
        // jmin keeps the knob's top from passing knobEnd, and its height then drops to zero
        // instead of going negative.
        knobAreas[(size_t) i] = { x, juce::jmin (knobTop, knobEnd), k, clamp0 (knobEnd - knobTop) };
    }
}

void KaTrivex_RandomizerPanel::colourToggles()
{
    const auto base = getBaseColour();
    for (auto* toggle : { &modDepthToggle, &fxTypeToggle })
    {
        // Both fills are fully transparent, so a toggle's state shows only through its text
        // colour: brightened base colour when on, a fixed grey when off.
        toggle->setColour (juce::TextButton::buttonOnColourId, base.brighter (0.1f).withAlpha ((juce::uint8) 0));
        toggle->setColour (juce::TextButton::textColourOnId, base.brighter (0.1f));
        toggle->setColour (juce::TextButton::buttonColourId, base.withAlpha ((juce::uint8) 0));
        toggle->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff757575));
    }
}

void KaTrivex_RandomizerPanel::updateColours()
{
    const auto base = getBaseColour();
    const auto panelColour = themeColour[2];

    for (size_t i = 0; i < (size_t) numSections; ++i)
    {
        // Each pair, knob and label is restyled from the current base colour, and then the toggles
        // are recoloured and the panel repainted.
        pairs[i].setBaseColour (base);
        rangeKnobs[i].setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
        rangeKnobs[i].setColour (juce::Slider::textBoxOutlineColourId, base);
        rangeKnobs[i].setColour (juce::Slider::textBoxTextColourId, base.brighter (0.2f));
        sectionLabels[i].setColour (juce::Label::backgroundColourId, base.brighter (0.3f));
        sectionLabels[i].setColour (juce::Label::textColourId, panelColour.darker (0.1f));
    }

    colourToggles();
    repaint();
}
