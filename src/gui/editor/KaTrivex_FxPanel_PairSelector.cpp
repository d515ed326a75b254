/*
 * Sets up a pair of framed selector buttons. The base class builds the buttons from the captions.
 * The constructor gives them a flat look-and-feel and their colours, and updateLayout places them
 * in one row sized from the fractions a subclass passes in.
 */
#include "KaTrivex_FxPanel_PairSelector.h"

KaTrivex_FxPanel_PairSelector::KaTrivex_FxPanel_PairSelector (const juce::StringArray& buttonCaptions, const juce::String& tooltip, float buttonWidth, float gap)
    : KaTrivex_SelectorButtonBase (buttonCaptions, "ctrlSlider")
    , buttonWidthFraction (buttonWidth)
    , gapFraction (gap)
{
    // Every button draws with this selector's own look-and-feel member, and the destructor
    // detaches it again before that member is destroyed.
    for (auto* button : buttons)
        button->setLookAndFeel (&pairLookAndFeel);

    // One darkened face colour is used for both the off and the on face; the base colour only
    // tints the last argument.
    const auto face = themeColour[2].darker (0.11f);
    setButtonColours (face, juce::Colour (0xff000000), face, getBaseColour().brighter (0.1f));
    setTooltips ({ tooltip, tooltip });
}

KaTrivex_FxPanel_PairSelector::~KaTrivex_FxPanel_PairSelector()
{
    for (auto* button : buttons)
        button->setLookAndFeel (nullptr);
}

void KaTrivex_FxPanel_PairSelector::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_FxPanel_PairSelector::updateLayout()
{
    const int h = getHeight();
    // Worked example: height 30 and width 200 give a margin of 3 and an inner width of 194, so the
    // unit selector's 0.46 and 0.047 make buttons 89 wide with a gap of 9.
    const int margin = juce::jmax ((int) (0.128f * (float) h), 1);
    const int inner = juce::jmax (getWidth() - 2 * margin, 0);
    layoutRow (margin, juce::jmax ((int) (buttonWidthFraction * (float) inner), 0), juce::jmax ((int) (gapFraction * (float) inner), 1));
}

void KaTrivex_FxPanel_PairSelector::updateColours()
{
    for (auto* button : buttons)
        button->setColour (juce::TextButton::textColourOnId, getBaseColour().brighter (0.35f));
    repaint();
}
