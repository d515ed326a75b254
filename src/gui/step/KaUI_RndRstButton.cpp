/*
 * Builds the randomise/clear pair. The constructor styles both buttons the same way through one
 * lambda, and setIds gives them their IDs and the owner's listener. resized places them in the two
 * areas that updateLayout derives from the width. Both buttons share the owned push-button
 * look-and-feel, which the destructor detaches before that member is destroyed.
 */
#include "KaUI_RndRstButton.h"

KaUI_RndRstButton::KaUI_RndRstButton()
{
    const auto setUp = [this] (juce::TextButton& b, const char* text, const char* tooltip)
    {
        addAndMakeVisible (b);
        b.setLookAndFeel (&pushButtonLookAndFeel);
        b.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
        b.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffdddddd));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff080808));
        b.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffdddddd));
        b.setButtonText (text);
        b.setTooltip (tooltip);
    };
    setUp (randomiseButton, "R", "Randomize  :   randomize target param velues");
    setUp (clearButton, "C", "Clear  :   initialize target param velues");
    // paint fills the whole bounds with themeColour[0], which lets the component declare itself
    // opaque.
    setOpaque (true);
}

KaUI_RndRstButton::~KaUI_RndRstButton()
{
    randomiseButton.setLookAndFeel (nullptr);
    clearButton.setLookAndFeel (nullptr);
}

void KaUI_RndRstButton::setIds (juce::Button::Listener* listener, const juce::String& suffix)
{
    randomiseButton.setComponentID ("rnd_" + suffix);
    clearButton.setComponentID ("rst_" + suffix);
    if (listener == nullptr)
        return;

    randomiseButton.addListener (listener);
    clearButton.addListener (listener);
}

void KaUI_RndRstButton::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);
}

void KaUI_RndRstButton::resized()
{
    updateLayout();
    randomiseButton.setBounds (randomiseArea);
    clearButton.setBounds (clearArea);
}

void KaUI_RndRstButton::updateLayout()
{
    const int w = getWidth(), h = getHeight();
    layoutBounds = { 0, 0, w, h };
    layoutBoundsF = layoutBounds.toFloat();

    // Example: w = 100 gives b = 48, gap = 5 and lead = (int) (−0.5) = 0. Randomise spans x =
    // 0..48, and clear starts at x = 53 and takes the remaining 47. gap is at least 1 pixel, and x
    // is capped at w so that clearArea's width never goes negative.
    const int b = juce::jmax (0, (int) (0.48f * (float) w));
    const int gap = juce::jmax (1, (int) (0.05f * (float) w));
    const int lead = (int) (0.5f * (float) (w - gap - 2 * b));
    randomiseArea = { lead, 0, b, h };
    const int x = juce::jmin (lead + b + gap, w);
    clearArea = { x, 0, w - x, h };
}
