/*
 * Assembles the main window. It creates the seven section panels and a colour button, and lays
 * them out in proportion to its size. The base colour arrives as hex text, is stored in the theme
 * colours and is pushed to the six colour-aware sections by updateColours; a change of the colour
 * button's Value reruns that push at once. updateLayout computes the areas once per bounds,
 * resized places the children in them, and paint draws the frame, separators, title texts and info
 * icon from the same areas.
 */
#include "gui/editor/KaTrivex_GuiMain.h"

#include "gui/lookandfeel/KaLiveRegionCache.h"
#include "processor/KatrivexAudioProcessor.h"

namespace
{
// Scales and then truncates toward zero.
int trunc (float k, int x) noexcept { return (int) (k * (float) x); }
// Clamps widths and heights that a small window could make negative.
int max0 (int x) noexcept { return juce::jmax (0, x); }

// A white disc with a lower-case i cut out of it.
constexpr const char* infoIconSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">
<path fill="#ffffff" fill-rule="evenodd" d="M256 8C119 8 8 119 8 256s111 248 248 248 248-111 248-248S393 8 256 8zM256 110a36 36 0 1 1 0 72 36 36 0 0 1 0-72zM304 402h-96v-24h24V242h-24v-24h72v160h24z"/>
</svg>)";
} // namespace

KaTrivex_GuiMain::KaTrivex_GuiMain (KatrivexAudioProcessor& processor,
                                    juce::Slider::Listener* sliderListener,
                                    juce::Button::Listener* buttonListener,
                                    const juce::String& baseColourText,
                                    KaPlatformPorts platformPorts)
    : colourButton (platformPorts.callOut)
{
    // Every section binds to the processor's parameter state; the slider and button listeners only
    // go to the randomizer and menu panels.
    auto& state = *processor.parameterState;

    filterPanel = std::make_unique<KaTrivex_FilterPanelMain> (state);
    addAndMakeVisible (*filterPanel);
    modPanel = std::make_unique<KaTrivex_ModPanelMain> (state, platformPorts);
    addAndMakeVisible (*modPanel);
    fxPanel = std::make_unique<KaTrivex_FxPanelMain> (state);
    addAndMakeVisible (*fxPanel);
    inputPanel = std::make_unique<KaTrivex_InputPanel> (state);
    addAndMakeVisible (*inputPanel);
    outputPanel = std::make_unique<KaTrivex_OutputPanel> (state);
    addAndMakeVisible (*outputPanel);
    randomizerPanel = std::make_unique<KaTrivex_RandomizerPanel> (state, sliderListener, buttonListener);
    addAndMakeVisible (*randomizerPanel);
    menuPanel = std::make_unique<KaPluginMenuPanel> (processor, buttonListener);
    addAndMakeVisible (*menuPanel);

    addAndMakeVisible (colourButton);
    colourButton.setLookAndFeel (&colourButtonLookAndFeel);
    colourButton.setTooltip ("Color Selector  :  sets the base color of the user interface");

    // baseColourValue follows the colour button's Value, so picking a colour calls valueChanged.
    baseColourValue.referTo (colourButton.colourValue);
    baseColourValue.addListener (this);

    // If the inline SVG fails to parse, infoIcon stays null and paint skips the icon.
    if (auto svg = juce::XmlDocument::parse (infoIconSvg))
        infoIcon = juce::Drawable::createFromSVG (*svg);
    if (infoIcon != nullptr)
        infoIcon->replaceColour (juce::Colours::white, juce::Colour (0xffdddddd));

    // The theme slot and the button faces take the starting colour before any section is coloured.
    const auto base = juce::Colour (parseBaseColour (baseColourText));
    themeColour[baseColourIndex] = base;
    colourButton.currentColour = base;
    colourButton.setColour (juce::TextButton::buttonOnColourId, base);
    colourButton.setColour (juce::TextButton::buttonColourId, base.withAlpha ((juce::uint8) 0x7f));
    updateColours();

    setOpaque (true);
    KaLiveRegionCache::install (*this);
}

KaTrivex_GuiMain::~KaTrivex_GuiMain()
{
    // A queued colour update must not run during teardown.
    cancelPendingUpdate();
    baseColourValue.removeListener (this);
    colourButton.setLookAndFeel (nullptr);
    // Panels are destroyed here, in reverse order of creation, while the colour button and the
    // other members still exist.
    menuPanel.reset();
    randomizerPanel.reset();
    outputPanel.reset();
    inputPanel.reset();
    fxPanel.reset();
    modPanel.reset();
    filterPanel.reset();
}

juce::uint32 KaTrivex_GuiMain::parseBaseColour (const juce::String& text)
{
    // getHexValue32 ignores non-hex characters, so the "x" drops out and the leading 0 adds
    // nothing. The text must carry eight digits with alpha first: "ff336699" gives 0xff336699,
    // while "336699" gives alpha 0.
    return (juce::uint32) ("0x" + text).getHexValue32();
}

std::vector<const KaParamBinder*> KaTrivex_GuiMain::getAllBinders() const
{
    // The pointers are non-owning and stay valid only while the panels live; sections that do not
    // exist are skipped.
    std::vector<const KaParamBinder*> binders;
    if (filterPanel != nullptr)
        for (auto* b : filterPanel->getBinders())
            binders.push_back (b);
    if (modPanel != nullptr)
        for (auto* b : modPanel->getAllBinders())
            binders.push_back (b);
    if (fxPanel != nullptr)
    {
        for (auto* b : fxPanel->getBinders())
            binders.push_back (b);
        // Each effect unit panel has its own binder in addition to the effect section's binders.
        for (auto* unit : fxPanel->unitPanels)
            binders.push_back (&unit->binder);
    }
    if (inputPanel != nullptr)
        binders.push_back (&inputPanel->binder);
    if (outputPanel != nullptr)
        binders.push_back (&outputPanel->binder);
    if (randomizerPanel != nullptr)
        binders.push_back (&randomizerPanel->binder);
    return binders;
}

void KaTrivex_GuiMain::valueChanged (juce::Value&)
{
    // The button's currentColour becomes the base, not the Value's content.
    themeColour[baseColourIndex] = colourButton.currentColour;
    cancelPendingUpdate();
    // Runs the update now instead of waiting for the async callback, and drops any queued one
    // first.
    handleAsyncUpdate();
}

void KaTrivex_GuiMain::handleAsyncUpdate() { updateColours(); }

void KaTrivex_GuiMain::updateColours()
{
    const auto base = getBaseColour();
    // The menu panel is not in this list, so it is never passed the base colour.
    for (KaTrivex_GuiCommon* section : { (KaTrivex_GuiCommon*) filterPanel.get(),
                                         (KaTrivex_GuiCommon*) modPanel.get(),
                                         (KaTrivex_GuiCommon*) fxPanel.get(),
                                         (KaTrivex_GuiCommon*) inputPanel.get(),
                                         (KaTrivex_GuiCommon*) outputPanel.get(),
                                         (KaTrivex_GuiCommon*) randomizerPanel.get() })
        if (section != nullptr)
            section->setBaseColour (base);
    repaint();
}

void KaTrivex_GuiMain::updateLayout()
{
    const auto bounds = getLocalBounds();
    // The cache holds the full bounds, so a repeat call at the same bounds returns at once and
    // keeps the old areas.
    if (bounds == laidOutSize)
        return;
    laidOutSize = bounds;

    const int W = bounds.getWidth(), H = bounds.getHeight();

    const int g = trunc (0.06f, H);
    const int o = juce::jmax (1, trunc (0.01f, H));
    const int mx = juce::jmax (1, juce::roundToInt (0.013f * (float) W));
    const int titleY = juce::jmin (o, g - o) + 1;
    const int tW = max0 (W - 2 * mx);
    const int tH = max0 (max0 (g - 2 * o) - 1);
    areas.title = { mx, titleY, tW, tH };
    const int m = trunc (0.15f, tW);
    areas.menuBar = { mx + m, titleY + 1, max0 (tW - 2 * m), max0 (tH - 2) };
    const int cx1 = trunc (0.86f, W), cx2 = trunc (0.9f, W);
    areas.colourButton = { juce::jmin (cx1, cx2), titleY, max0 (cx2 - cx1), tH };
    titleFontHeight = trunc (0.61f, tH);

    const int hx = trunc (0.005f, W);
    const int cw = max0 (W - 2 * hx);
    // At 1000 x 700 the title band is 42 high, and the frame runs from y 42 for 623 px, of which
    // the filter takes the top 266.
    const int fH = max0 (max0 (H - g) - trunc (0.05f, H));
    areas.frame = { hx, g, cw, fH };
    const int fsH = max0 (fH - trunc (0.51f, H));
    areas.filter = { hx, g, cw, fsH };

    const int modTop = g + fsH + 1, modBottom = trunc (0.82f, H);
    areas.modArea = { hx, juce::jmin (modBottom, modTop), cw, max0 (modBottom - modTop) };
    const int mY = areas.modArea.getY(), mH = areas.modArea.getHeight();
    // The modulation area takes the frame width minus 33% of the window and the effect area the
    // rest. At width 1000, cw is 990, the modulation area is 658 wide, and the effect area starts
    // at x 664 and is 331 wide; each is then reduced by 2 on every side.
    const int mW = max0 (max0 (cw - 2) - trunc (0.33f, W));
    areas.mod = juce::Rectangle<int> (hx + 1, mY + 1, mW, max0 (mH - 2)).reduced (2);
    const int fxX = hx + 1 + mW;
    areas.fx = juce::Rectangle<int> (juce::jmin (fxX, hx + cw), mY + 1, max0 ((hx + cw) - fxX), max0 (mH - 2)).reduced (2);

    const int modEdge = mY + mH, frameEdge = g + fH;
    areas.bottom = { hx, juce::jmin (modEdge, frameEdge), cw, max0 (frameEdge - modEdge) };
    const int bY = areas.bottom.getY(), bH = areas.bottom.getHeight();
    // Bottom row split: the randomizer gets cw less 60% of it, the input 26% and the output the
    // rest, so cw 990 gives 396, 257 and 337.
    const int rW = max0 (cw - trunc (0.6f, cw));
    const int iW = trunc (0.26f, cw);
    areas.randomizer = juce::Rectangle<int> (hx, bY, rW, bH).reduced (2);
    areas.input = juce::Rectangle<int> (hx + rW, bY, iW, bH).reduced (2);
    areas.output = juce::Rectangle<int> (juce::jmin (hx + rW + iW, hx + cw), bY, max0 (cw - rW - iW), bH).reduced (2);

    const int y1 = trunc (0.964f, H), y2 = trunc (0.988f, H);
    const int hi = y2 - y1;
    // The icon is a square of side hi − 2 inside the band from 96.4% to 98.8% of the height.
    areas.infoIcon = { juce::jmin (trunc (0.011f, W), trunc (0.6f, W)) + 1, juce::jmin (y1, y2) + 1, max0 (hi - 2), max0 (hi - 2) };

    // One horizontal line runs under the modulation and effect row, one vertical line between
    // those two, and two vertical lines between the bottom sections.
    separator1.clear();
    separator1.startNewSubPath ((float) hx, (float) modEdge);
    separator1.lineTo ((float) (hx + cw), (float) modEdge);
    separator2.clear();
    separator2.startNewSubPath ((float) fxX, (float) mY);
    separator2.lineTo ((float) fxX, (float) modEdge);
    separator3.clear();
    for (const int x : { hx + rW, hx + rW + iW })
    {
        separator3.startNewSubPath ((float) x, (float) bY);
        separator3.lineTo ((float) x, (float) (bY + bH));
    }
}

void KaTrivex_GuiMain::resized()
{
    updateLayout();
    const std::pair<juce::Component*, juce::Rectangle<int>> placements[]{
        { filterPanel.get(), areas.filter },
        { modPanel.get(), areas.mod },
        { fxPanel.get(), areas.fx },
        { inputPanel.get(), areas.input },
        { outputPanel.get(), areas.output },
        { randomizerPanel.get(), areas.randomizer },
        { menuPanel.get(), areas.menuBar },
        { &colourButton, areas.colourButton }
    };
    // Children that are null are skipped.
    for (const auto& [child, area] : placements)
        if (child != nullptr)
            child->setBounds (area);
}

void KaTrivex_GuiMain::paint (juce::Graphics& g)
{
    // Black fills the margins around the frame, and theme colour 2 then fills the frame itself.
    g.fillAll (juce::Colour (0xff000000));
    g.setColour (themeColour[2]);
    g.fillRoundedRectangle (areas.frame.toFloat(), 1.0f);

    g.setColour (themeColour[0]);
    g.strokePath (separator1, juce::PathStrokeType (1.2f));
    g.strokePath (separator2, juce::PathStrokeType (1.2f));
    g.strokePath (separator3, juce::PathStrokeType (1.1f));

    g.setColour (themeColour[1]);
    g.setFont (juce::Font ("Black", (float) titleFontHeight, juce::Font::bold));
    // Both texts share the title area, aligned to opposite ends; 0.3 is the narrowest horizontal
    // squash allowed when fitting.
    g.drawFittedText ("KA-TRIVEX", areas.title, juce::Justification::centredLeft, 1, 0.3f);
    g.drawFittedText ("RI-Revuziz", areas.title, juce::Justification::centredRight, 1, 0.3f);

    // No icon is drawn if parsing failed or if its area is empty.
    if (infoIcon != nullptr && !areas.infoIcon.isEmpty())
        infoIcon->drawWithin (g, areas.infoIcon.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
