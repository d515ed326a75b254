/*
 * Creates the three toggle buttons of a band's mute/solo/bypass strip. The buttons share one
 * look-and-feel and listen to this panel. The owning band unit attaches them through the binder,
 * which the destructor empties before the buttons are released. Layout centres three equal buttons
 * inside a 1 px border, and colour updates touch only the "on" colours.
 */
#include "KaTrivex_FilterMode_Xover_msbButton.h"

KaTrivex_FilterMode_Xover_msbButton::KaTrivex_FilterMode_Xover_msbButton (juce::AudioProcessorValueTreeState& parameterState)
    : binder (parameterState)
{
    static const char* const texts[numSwitches]{ "M", "S", "B" };
    static const char* const tooltips[numSwitches]{
        "Mute  :  toggles the mute state",
        "Solo  :  toggles the solo state",
        "Bypass  :  toggles the bypass state",
    };

    for (int i = 0; i < numSwitches; ++i)
    {
        auto& button = buttons[i];
        addAndMakeVisible (button);
        button.addListener (this);
        button.setLookAndFeel (&buttonLookAndFeel);
        // Clicking flips the toggle state itself, which is what the bound parameter follows.
        button.setClickingTogglesState (true);
        button.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff505050));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff606060));
        button.setButtonText (texts[i]);
        button.setTooltip (tooltips[i]);
    }
    // The "off" colours above are fixed, while the "on" colours follow the base colour and are
    // reapplied by updateColours().
    applyOnColours();

    setOpaque (true);
}

KaTrivex_FilterMode_Xover_msbButton::~KaTrivex_FilterMode_Xover_msbButton()
{
    // Releases the attachments before the buttons lose their listener and look-and-feel.
    binder.unbindAll();

    for (auto& button : buttons)
    {
        button.removeListener (this);
        button.setLookAndFeel (nullptr);
    }
}

void KaTrivex_FilterMode_Xover_msbButton::applyOnColours()
{
    const auto base = getBaseColour();
    const auto on = base.brighter (0.2f);

    for (auto& button : buttons)
    {
        button.setColour (juce::TextButton::buttonOnColourId, on.withAlpha ((juce::uint8) 0xd9));
        button.setColour (juce::TextButton::textColourOnId, on);
    }
}

void KaTrivex_FilterMode_Xover_msbButton::updateLayout()
{
    const auto w = getWidth(), h = getHeight();
    panelArea = { 0, 0, w, h };
    panelAreaF = panelArea.toFloat();

    // For w = 200, h = 30: bw = 61, w2 = 198, gap = 3 and off = (198 - 183 - 6) / 2 = 4, so the
    // buttons sit at x = 5, 69 and 133, each 61 x 28 at y = 1. The gap is at least 1 px.
    const auto bw = juce::jmax (0, (int) ((float) w * 0.305f));
    const auto w2 = w - 2;
    auto gap = (int) ((float) w2 * 0.02f);
    if (gap <= 0)
        gap = 1;
    const auto off = (int) ((float) (w2 - 3 * bw - 2 * gap) * 0.5f);
    const auto bh = juce::jmax (0, h - 2);

    for (int i = 0; i < numSwitches; ++i)
        buttonAreas[i] = { 1 + off + i * (bw + gap), 1, bw, bh };
}

void KaTrivex_FilterMode_Xover_msbButton::resized()
{
    updateLayout();

    for (int i = 0; i < numSwitches; ++i)
        buttons[i].setBounds (buttonAreas[i]);
}

void KaTrivex_FilterMode_Xover_msbButton::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
}

void KaTrivex_FilterMode_Xover_msbButton::updateColours()
{
    applyOnColours();
}
