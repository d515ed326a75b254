/*
 * Builds one crossover band column: five knob units made from a static row table and attached
 * under a "xover_low_", "xover_mid_" or "xover_high_" prefix, a caption, and the mute/solo/bypass
 * strip bound under the same prefix. resized() first calls updateLayout(), which turns the current
 * size into rectangles built from fixed fractions of the width and height, truncated to whole
 * pixels, and then applies them. getBinders() collects the attachments of the units and the strip
 * for the owner, and updateColours() passes the base colour down to all of them.
 */
#include "KaTrivex_FilterMode_Xover_BandUnit.h"

namespace
{
// Scales and then truncates toward zero, so trunc (0.39f, 410) is 159 (from 159.9), not 160.
int trunc (float k, int x) noexcept { return (int) (k * (float) x); }
// Clamps derived widths and heights at zero so that a small component never produces a negative
// size.
int max0 (int x) noexcept { return juce::jmax (0, x); }
} // namespace

KaTrivex_FilterMode_Xover_BandUnit::KaTrivex_FilterMode_Xover_BandUnit (juce::AudioProcessorValueTreeState& parameterState, int index)
    : bandIndex (index)
    , switches (parameterState)
{
    // The index selects from the three-entry tables below, so any other value would read past
    // them.
    jassert (bandIndex >= 0 && bandIndex < 3);
    static const char* const tags[3]{ "_low_", "_mid_", "_high_" };
    static const char* const captions[3]{ "LOW", "MID", "HIGH" };

    // The row order matches the Unit enum (drive, pan, mix, level, width), so knobUnits[i] lines
    // up with unitAreas[i] in resized(). Reordering one without the other puts knobs in the wrong
    // places.
    static const KaTrivex_KnobUnitWithModPanel::UnitRow rows[numUnits]{
        { "Drive", "Drive :  adjusts the drive level ", false, "drive" },
        { "Pan", "Pan :  sets the panning position", true, "pan" },
        { "Dry/Wet", "Dry/Wet  :  controls the proportion of mix between input signals and processed signals", true, "mix" },
        { "Level", "Level  :  controls the output level of this frequency band", true, "level" },
        { "Width", "Stereo Width  :  controls the stereo width ( 0 to 200% : center = 100% )", true, "width" },
    };

    KaTrivex_KnobUnitWithModPanel::addUnits (knobUnits, rows, numUnits);

    // Band 1 gives "xover_mid_", so its switches bind to "xover_mid_mute", "xover_mid_solo" and
    // "xover_mid_byp".
    const auto prefix = juce::String ("xover") + tags[bandIndex];
    KaTrivex_KnobUnitWithModPanel::showAndAttachUnits (*this, knobUnits, rows, parameterState, prefix);

    addAndMakeVisible (caption);
    caption.setLookAndFeel (&captionLookAndFeel);
    caption.setText (captions[bandIndex], juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setEditable (false, false);
    caption.setColour (juce::Label::textColourId, juce::Colour (0xffbfbfbf));
    caption.setColour (juce::Label::backgroundColourId, juce::Colour (0xff707070));

    addAndMakeVisible (switches);
    auto& switchBinder = switches.getBinder();
    switchBinder.bind (switches.getButton (KaTrivex_FilterMode_Xover_msbButton::mute), prefix + "mute");
    switchBinder.bind (switches.getButton (KaTrivex_FilterMode_Xover_msbButton::solo), prefix + "solo");
    switchBinder.bind (switches.getButton (KaTrivex_FilterMode_Xover_msbButton::bypass), prefix + "byp");

    setOpaque (true);
}

KaTrivex_FilterMode_Xover_BandUnit::~KaTrivex_FilterMode_Xover_BandUnit()
{
    // Detaches the caption from the member look-and-feel before either is destroyed.
    caption.setLookAndFeel (nullptr);
}

std::vector<const KaParamBinder*> KaTrivex_FilterMode_Xover_BandUnit::getBinders() const
{
    std::vector<const KaParamBinder*> all;

    // Units that return no binder are skipped. The switch binder is always appended last.
    for (auto* unit : knobUnits)
        if (auto* b = unit->getBinder())
            all.push_back (b);

    all.push_back (&switches.getBinder());
    return all;
}

void KaTrivex_FilterMode_Xover_BandUnit::updateLayout()
{
    const auto w = getWidth(), h = getHeight();
    panelArea = { 0, 0, w, h };
    panelAreaF = panelArea.toFloat();

    // The caption's inset follows the height: a taller unit has a narrower caption.
    const auto k = trunc (0.39f, h);
    // For a 410 x 410 unit: k = 159, so the caption is {159, 16, 92, 65}. At a width of 318 or
    // less, the width clamps to 0.
    captionArea = { k, trunc (0.04f, h), max0 (w - 2 * k), max0 (trunc (0.16f, h)) };

    const auto l = trunc (0.345f, w);
    const auto wd = max0 (w - 2 * l), hd = max0 (trunc (1.55f, wd));
    // The drive height follows its width, not the unit height. For 410 x 410: l = 141, wd = 128,
    // hd = 198, giving {141, 106, 128, 198}.
    unitAreas[driveUnit] = { l, trunc (0.26f, h), wd, hd };

    const auto sw = max0 (trunc (0.83f, wd)), sh = max0 (trunc (0.85f, hd));
    const auto g = trunc (0.06f, w);
    // The side units mirror around the drive knob. With sw = 106 and g = 24, leftX = 141 - 24 -
    // 106 = 11 and rightX = 141 + 128 + 24 = 293, so both outer margins are 11 px.
    const auto leftX = l - g - sw, rightX = l + wd + g;
    const auto upperY = trunc (0.03f, h), lowerY = trunc (0.531f, h);
    unitAreas[widthUnit] = { leftX, upperY, sw, sh };
    unitAreas[panUnit] = { rightX, upperY, sw, sh };
    unitAreas[mixUnit] = { leftX, lowerY, sw, sh };
    unitAreas[levelUnit] = { rightX, lowerY, sw, sh };

    const auto y0 = trunc (0.26f, h) + hd + trunc (0.07f, hd), bottom = trunc (0.945f, h);
    // The strip sits 7% of the drive height below the drive knob (here y0 = 317) and ends at 94.5%
    // of the height (387), which gives a height of 70. If y0 passes the bottom, the strip
    // collapses to zero height at the bottom.
    switchesArea = { l, juce::jmin (y0, bottom), wd, max0 (bottom - y0) };
}

void KaTrivex_FilterMode_Xover_BandUnit::resized()
{
    updateLayout();

    caption.setBounds (captionArea);
    // Relies on the row order matching unitAreas.
    for (int i = 0; i < knobUnits.size(); ++i)
        knobUnits[i]->setBounds (unitAreas[i]);
    switches.setBounds (switchesArea);
}

void KaTrivex_FilterMode_Xover_BandUnit::paint (juce::Graphics& g)
{
    // Fills every pixel, which setOpaque (true) requires.
    g.fillAll (themeColour[2]);
}

void KaTrivex_FilterMode_Xover_BandUnit::updateColours()
{
    for (auto* unit : knobUnits)
        unit->setBaseColour (getBaseColour());

    switches.setBaseColour (getBaseColour());
}
