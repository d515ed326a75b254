/*
 * Sets up the R and C push buttons with one flat look-and-feel, lays them out as two equal columns
 * centred in the component, and colours them from the base colour. resized runs updateLayout
 * before placing the buttons. updateColours re-derives all four button colours from the base and
 * repaints.
 */
#include "KaRndRstButton.h"

KaRndRstButton::KaRndRstButton()
{
    const std::pair<juce::TextButton*, std::pair<const char*, const char*>> buttons[]{
        { &randomButton, { "R", "Randomize  :  randomize the parameter values of the target section" } },
        { &clearButton, { "C", "Clear  :  initialize the parameter values of the target section" } },
    };

    for (auto& [button, texts] : buttons)
    {
        addAndMakeVisible (*button);
        button->setLookAndFeel (&pushLookAndFeel);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button->setButtonText (texts.first);
        button->setTooltip (texts.second);
    }

    // Gives the buttons their colours from the base colour current at construction.
    updateColours();
    setOpaque (true);
}

KaRndRstButton::~KaRndRstButton()
{
    // Each button is detached from the look-and-feel before the component goes.
    randomButton.setLookAndFeel (nullptr);
    clearButton.setLookAndFeel (nullptr);
}

void KaRndRstButton::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaRndRstButton::resized()
{
    updateLayout();
    randomButton.setBounds (randomArea);
    clearButton.setBounds (clearArea);
}

void KaRndRstButton::updateLayout()
{
    panelArea = getLocalBounds();
    panelAreaF = panelArea.toFloat();

    const int W = getWidth(), H = getHeight();
    // Each button is 47% of the width with a 5% gap, and lead centres the pair: W = 100 gives b =
    // 47, g = 5, lead = 0, so R spans 0 to 47 and C 52 to 99; W = 40 gives b = 18, g = 2, lead =
    // 1.
    const int b = juce::jmax (0, (int) (0.47f * (float) W));
    const int g = juce::jmax (1, (int) (0.05f * (float) W));
    const int lead = (int) (0.5f * (float) (W - g - 2 * b));
    randomArea = { lead, 0, b, H };
    clearArea = { lead + b + g, 0, b, H };
}

void KaRndRstButton::updateColours()
{
    const auto base = getBaseColour();
    for (auto* button : { &randomButton, &clearButton })
    {
        // On state is the brightened base; off state is the base at alpha 0x66 with text at 0xb3.
        button->setColour (juce::TextButton::buttonOnColourId, base.brighter (0.2f));
        button->setColour (juce::TextButton::buttonColourId, base.withAlpha ((juce::uint8) 0x66));
        button->setColour (juce::TextButton::textColourOnId, themeColour[2].darker (0.1f));
        button->setColour (juce::TextButton::textColourOffId, base.withAlpha ((juce::uint8) 0xb3));
    }
    repaint();
}
