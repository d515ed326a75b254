/*
 * Builds the preset row's three buttons from one table and lays them out in proportion to the
 * panel. The middle button shows the name whenever displayedName changes.
 */
#include "KaMPE_PresetPanel.h"

KaMPE_PresetPanel::KaMPE_PresetPanel()
{
    struct Row
    {
        juce::TextButton& button;
        const char* text;
        int edges;
        const char* id;
        const char* tooltip;
    };
    // Each row ties a button to its label, the edges it shares with its neighbour, its component
    // ID and its tooltip, so one loop styles all three alike.
    const Row rows[] = {
        { previousButton, "<", juce::Button::ConnectedOnRight, "<", "Arrow  :  loads the previous preset file" },
        { nextButton, ">", juce::Button::ConnectedOnLeft, ">", "Arrow  :  loads the next preset file" },
        { menuButton, "Preset", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, "preset", "Menu  :  opens the preset menu" },
    };

    for (const auto& row : rows)
    {
        auto& b = row.button;
        addAndMakeVisible (b);
        b.setName ("Preset Buttons");
        b.setLookAndFeel (&lookAndFeel);
        b.setConnectedEdges (row.edges);
        b.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
        b.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffdddddd));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff080808));
        b.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffdddddd));
        b.setButtonText (row.text);
        b.setComponentID (row.id);
        b.setTooltip (row.tooltip);
    }

    // Being opaque promises a full repaint, which paint keeps by filling the whole area black.
    setOpaque (true);
}

KaMPE_PresetPanel::~KaMPE_PresetPanel()
{
    displayedName.removeListener (this);
    // Clearing the look-and-feel leaves no button pointing at `lookAndFeel` when the members are
    // destroyed.
    for (auto* b : { &previousButton, &nextButton, &menuButton })
        b->setLookAndFeel (nullptr);
}

void KaMPE_PresetPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void KaMPE_PresetPanel::valueChanged (juce::Value&)
{
    const auto name = displayedName.toString();
    // A name equal to the current text causes no repaint.
    if (name.isNotEmpty() && name != menuButton.getButtonText())
    {
        menuButton.setButtonText (name);
        menuButton.repaint();
    }
}

void KaMPE_PresetPanel::updateLayout()
{
    const int w = getWidth(), h = getHeight();
    layoutBounds = { 0, 0, w, h };
    layoutBoundsF = layoutBounds.toFloat();

    // Example for 200 x 30: dx is 6, dy is 3, aw is 24 and bh is 24. That puts "<" at x 6, ">" at
    // x 170, and the menu button at x 30 with a width of 140. The jmax calls keep gaps of at least
    // 1 and sizes non-negative on tiny panels.
    const int dx = juce::jmax (1, (int) (0.03f * (float) w));
    const int dy = juce::jmax (1, (int) (0.1f * (float) h));
    const int aw = (int) (0.12f * (float) w);
    const int bh = juce::jmax (h - 2 * dy, 0);
    previousArea = { dx, dy, aw, bh };
    nextArea = { w - dx - aw, dy, aw, bh };
    menuArea = { dx + aw, dy, juce::jmax (w - dx - aw - (dx + aw), 0), bh };
}

void KaMPE_PresetPanel::resized()
{
    updateLayout();
    previousButton.setBounds (previousArea);
    nextButton.setBounds (nextArea);
    menuButton.setBounds (menuArea);
}
