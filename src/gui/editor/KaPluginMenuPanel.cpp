/*
 * Builds the top bar's ten text buttons from one table, lays them out from the panel width and
 * keeps the preset button's text and the Mod Dep Exp toggle in step with the processor. Buttons
 * with a component ID report clicks to the listener given at construction; the toggle instead
 * writes the processor's flag through its onClick. presetNameValue refers to the processor's
 * preset name, so valueChanged relabels the preset button whenever it changes. Each button is
 * detached from its look-and-feel in the destructor.
 */
#include "KaPluginMenuPanel.h"

#include <cmath>

KaPluginMenuPanel::KaPluginMenuPanel (KatrivexAudioProcessor& p, juce::Button::Listener* commandListener)
    : processor (p)
{
    struct Child
    {
        juce::TextButton* button;
        const char* text;
        const char* id;
        const char* tooltip;
    };
    // Table order matches the buttons array in resized: entry i is placed in areas[i].
    const Child children[]{
        { &versionLabel, versionText, nullptr, nullptr },
        { &menuButton, "Menu", "menu", "Menu  :  opens the plugin menu" },
        { &presetButton, "Preset", "preset", "Preset  :  opens preset select menu" },
        { &previousButton, "<", "preset_left", nullptr },
        { &nextButton, "<", "preset_right", nullptr },
        { &saveButton, "Save", "save", "Save  :  overwrites current active preset" },
        { &saveAsButton, "Save As", "saveas", "Save as  :  creats a preset with a new name" },
        { &modDepExpButton, "Mod Dep Exp", nullptr, nullptr },
        { &undoButton, "Undo", "undo", "Undo  :  negates the last edit" },
        { &redoButton, "Redo", "redo", "Redo  :  negates the last redo" },
    };

    for (const auto& c : children)
    {
        auto& b = *c.button;
        addAndMakeVisible (b);
        b.setButtonText (c.text);
        b.setLookAndFeel (&menuLookAndFeel);
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xddffffff));
        b.setColour (juce::TextButton::buttonColourId, themeColour[0]);
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
        b.setColour (juce::TextButton::textColourOffId, themeColour[1]);

        // Only entries with an ID get the listener, so clicks on the version label and Mod Dep Exp
        // never reach it.
        if (c.id != nullptr)
        {
            b.setComponentID (c.id);
            if (commandListener != nullptr)
                b.addListener (commandListener);
        }
        if (c.tooltip != nullptr)
            b.setTooltip (c.tooltip);

        // Undo and redo are the only ones left non-opaque and unbuffered.
        if (&b != &undoButton && &b != &redoButton)
        {
            b.setOpaque (true);
            b.setBufferedToImage (true);
        }
    }

    // The version label only shows text; clicks pass through it.
    versionLabel.setInterceptsMouseClicks (false, false);

    // Replaces the shared styling from the loop with the toggle's own look and colours.
    modDepExpButton.setLookAndFeel (&modExpLookAndFeel);
    modDepExpButton.setClickingTogglesState (true);
    modDepExpButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffcccccc));
    modDepExpButton.setColour (juce::TextButton::buttonColourId, themeColour[0]);
    modDepExpButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
    modDepExpButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff585858));
    modDepExpButton.onClick = [this]
    { modDepExpClicked(); };
    // Shows the current flag before the first click.
    showModDepExpFlag();

    const auto name = processor.presetName.toString();
    // An empty name keeps the "Preset" caption.
    if (name.isNotEmpty())
        presetButton.setButtonText (name);
    presetNameValue.referTo (processor.presetName);
    presetNameValue.addListener (this);

    setOpaque (true);
    setBufferedToImage (true);
}

KaPluginMenuPanel::~KaPluginMenuPanel()
{
    // Stop hearing about name changes before the panel goes.
    presetNameValue.removeListener (this);
    for (auto* b : { &versionLabel, &menuButton, &presetButton, &previousButton, &nextButton, &saveButton, &saveAsButton, &modDepExpButton, &undoButton, &redoButton })
        b->setLookAndFeel (nullptr);
}

void KaPluginMenuPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);
}

void KaPluginMenuPanel::resized()
{
    const int W = getWidth(), H = getHeight();

    // Areas are recomputed only when the bounds changed; repeated calls at one size reuse them.
    if (laidOutSize != getLocalBounds())
    {
        laidOutSize = getLocalBounds();

        // W times f in single precision, rounded half to even.
        const auto R = [W] (float f)
        { return juce::jmax (0, (int) std::nearbyint ((float) W * f)); };
        // Gaps are at least one pixel. With W = 1000: g = 6, g2 = 4, x0 = 3, x1 = 210, x2 = 276,
        // x3 = 535, x4 = 562, x5 = 591, x6 = 656.
        const int g = juce::jmax (1, R (0.006f));
        const int g2 = juce::jmax (1, R (0.004f));
        const int h = juce::jmax (0, H - 2);
        const int h3 = juce::jmax (0, H - 3);

        const int x0 = R (0.003f);
        // Between the version label and the menu button lies a gap of R (0.1f) plus two g.
        const int x1 = x0 + R (0.095f) + R (0.1f) + 2 * g;
        const int x2 = x1 + R (0.06f) + g;
        const int x3 = x2 + R (0.255f) + g2;
        const int x4 = x3 + R (0.023f) + g2;
        const int x5 = x4 + R (0.023f) + g;
        const int x6 = x5 + R (0.059f) + g;
        // t is 35% of R (0.1f), and the Mod Dep Exp gap uses it when it exceeds g: at W = 1000, t
        // = 35 and x7 = 656 + 77 + 35 = 768.
        const int t = (int) (0.35f * (float) R (0.1f));
        const int x7 = x6 + R (0.077f) + juce::jmax (g, t);

        // Undo and redo are placed from the right edge, one pixel lower and shorter: at W = 1000,
        // redo starts at 949 and undo at 893.
        areas = { juce::Rectangle<int> (x0, 1, R (0.095f), h),
                  { x1, 1, R (0.06f), h },
                  { x2, 1, R (0.255f), h },
                  { x3, 1, R (0.023f), h },
                  { x4, 1, R (0.023f), h },
                  { x5, 1, R (0.059f), h },
                  { x6, 1, R (0.077f), h },
                  { x7, 1, R (0.1f), h },
                  { W - 1 - g - 2 * R (0.05f), 2, R (0.05f), h3 },
                  { W - 1 - R (0.05f), 2, R (0.05f), h3 } };
    }

    // One "<" drawing serves both arrows: the next arrow is mirrored about its own centre line.
    const auto& next = areas[4];
    // The transform maps x to 2c - x with c the area's centre: at W = 1000 the area starts at 562
    // with width 23, c = 573, so 562 to 585 maps onto 584 down to 561.
    nextButton.setTransform (juce::AffineTransform (-1.0f, 0.0f, (float) (2 * (next.getX() + next.getWidth() / 2)), 0.0f, 1.0f, 0.0f));

    juce::TextButton* buttons[]{ &versionLabel, &menuButton, &presetButton, &previousButton, &nextButton, &saveButton, &saveAsButton, &modDepExpButton, &undoButton, &redoButton };
    // Ten buttons and ten areas, index-aligned.
    for (size_t i = 0; i < areas.size(); ++i)
        buttons[i]->setBounds (areas[i]);
}

void KaPluginMenuPanel::valueChanged (juce::Value&)
{
    const auto name = presetNameValue.toString();
    // An empty name leaves the previous label, and an unchanged one is not set again.
    if (name.isNotEmpty() && name != presetButton.getButtonText())
        presetButton.setButtonText (name);
}

void KaPluginMenuPanel::showModDepExpFlag()
{
    // dontSendNotification keeps this display from firing onClick and writing the flag back.
    modDepExpButton.setToggleState (processor.modDepExp.load(), juce::dontSendNotification);
}

void KaPluginMenuPanel::modDepExpClicked()
{
    // Clicking has already flipped the toggle before onClick, so its new state is what gets
    // written.
    processor.setModDepExp (modDepExpButton.getToggleState());
}
