/*
 * Assembles the filter section: the mode selector bound to "filt_mode", five mode pages of which
 * only one is visible and enabled, the level/pan and EQ panels, and the dry/wet knob. A 300 ms
 * timer compares the selector's index with the shown page, and any change is applied through an
 * async update to showPage(). updateLayout() skips recomputing when the size is unchanged, and
 * paint() draws the background, dividers, bottom line and the dry/wet title box.
 */
#include "KaTrivex_FilterPanelMain.h"

namespace
{
int trunc (float k, int x) noexcept { return (int) (k * (float) x); }
int max0 (int x) noexcept { return juce::jmax (0, x); }
} // namespace

KaTrivex_FilterPanelMain::KaTrivex_FilterPanelMain (juce::AudioProcessorValueTreeState& parameterState)
    : binder (parameterState)
{
    addAndMakeVisible (modeSelector);
    modeSelector.attachParameter (parameterState, "filt_mode");

    // The pages are added in Mode order, so pages[i] is the page for mode i. The typed pointers
    // alias entries owned by pages.
    pages.add (svfPage = new KaTrivex_FilterMode_SVF (parameterState));
    pages.add (resoPage = new KaTrivex_FilterMode_Reso (parameterState));
    pages.add (xoverPage = new KaTrivex_FilterMode_Xover (parameterState));
    pages.add (dualPage = new KaTrivex_FilterMode_Dual (parameterState));
    pages.add (formantPage = new KaTrivex_FilterMode_Vowel (parameterState));

    for (auto* page : pages)
    {
        addAndMakeVisible (page);
        page->setInterceptsMouseClicks (true, false);
    }

    levelPanPanel = std::make_unique<KaTrivex_LevelPanPanel> (parameterState);
    addAndMakeVisible (*levelPanPanel);

    eqPanel = std::make_unique<KaTrivex_EqPanel> (parameterState);
    addAndMakeVisible (*eqPanel);

    // The current mode's page shows at once, without waiting for the poll.
    showPage (modeSelector.getCurrentIndex());

    addAndMakeVisible (dryWetSlider);
    dryWetSlider.setLookAndFeel (&numbBoxLookAndFeel);
    dryWetSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    dryWetSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    dryWetSlider.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, false);
    dryWetSlider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    dryWetSlider.setName ("Percent");
    dryWetSlider.setTooltip ("Dry /  Wet  :  sets the balance between input signal and filter output signal");
    applyDryWetColours();
    // Binds the dry/wet knob to "filt_dw".
    binder.bind (dryWetSlider, "filt_dw");

    setOpaque (true);
    setBufferedToImage (true);
    // Starts the 300 ms poll that drives page switching.
    startTimer (300);
}

KaTrivex_FilterPanelMain::~KaTrivex_FilterPanelMain()
{
    // Stops the timer and drops any queued update first, so neither can call showPage() during
    // destruction.
    stopTimer();
    cancelPendingUpdate();
    binder.unbindAll();
    dryWetSlider.setLookAndFeel (nullptr);
}

std::vector<const KaParamBinder*> KaTrivex_FilterPanelMain::getBinders() const
{
    // The order is: the selector, this panel's own binder, each page's binders in mode order, the
    // level/pan binders, and finally the EQ binder.
    std::vector<const KaParamBinder*> all{ modeSelector.getBinder(), &binder };

    for (const auto& pageBinders : { svfPage->getBinders(), resoPage->getBinders(), xoverPage->getBinders(), dualPage->getBinders(), formantPage->getBinders(), levelPanPanel->getBinders() })
        all.insert (all.end(), pageBinders.begin(), pageBinders.end());

    all.push_back (&eqPanel->getBinder());
    return all;
}

void KaTrivex_FilterPanelMain::showPage (int mode)
{
    // An index outside 0..4 hides and disables every page.
    shownPage = mode;

    for (int i = 0; i < pages.size(); ++i)
    {
        pages[i]->setVisible (i == shownPage);
        pages[i]->setEnabled (i == shownPage);
    }
}

void KaTrivex_FilterPanelMain::timerCallback()
{
    // Cancelling first and storing the new index before queuing means several changes within one
    // poll produce a single update that uses the latest index.
    cancelPendingUpdate();

    const auto current = modeSelector.getCurrentIndex();
    if (current != shownPage)
    {
        shownPage = current;
        triggerAsyncUpdate();
    }
}

void KaTrivex_FilterPanelMain::handleAsyncUpdate()
{
    // Applies whichever index the last poll stored.
    showPage (shownPage);
}

void KaTrivex_FilterPanelMain::applyDryWetColours()
{
    dryWetSlider.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
    dryWetSlider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00aaaaaa));
    // The text colour follows the base colour, so updateColours() calls this again.
    dryWetSlider.setColour (juce::Slider::textBoxTextColourId, getBaseColour().brighter (0.2f));
}

void KaTrivex_FilterPanelMain::updateColours()
{
    const auto base = getBaseColour();

    modeSelector.setBaseColour (base);

    for (auto* page : pages)
        page->setBaseColour (base);

    if (levelPanPanel != nullptr)
        levelPanPanel->setBaseColour (base);
    if (eqPanel != nullptr)
        eqPanel->setBaseColour (base);

    applyDryWetColours();

    // Cached as an image: the painted title follows the base colour only on a repaint.
    repaint();
}

void KaTrivex_FilterPanelMain::updateLayout()
{
    const auto w = getWidth(), h = getHeight();
    const juce::Rectangle<int> bounds (0, 0, w, h);

    // An unchanged size returns early, leaving the areas and numLayouts as they were.
    if (panelArea == bounds)
        return;

    panelArea = bounds;
    panelAreaF = bounds.toFloat();
    ++numLayouts;

    // For 1010 x 210: mx = 18, ww = 974 - 896 = 78 and hh = 210 - 74 = 136, so the selector is
    // {18, 13, 78, 136}. The title box is {18, 159, 78, 14} and the knob is {18, 181, 78, 17}.
    const auto mx = trunc (0.018f, w);
    const auto ww = max0 (max0 (w - 2 * mx) - trunc (0.888f, w));
    const auto hh = max0 (h - 2 * trunc (0.178f, h));
    modeSelectorArea = { mx, trunc (0.065f, h), ww, hh };

    const auto y2 = modeSelectorArea.getY() + hh + juce::jmax (trunc (0.05f, h), 1);
    const auto h2 = max0 (trunc (0.07f, h));
    dryWetTitleArea = { mx, y2, ww, h2 };
    dryWetArea = { mx, y2 + h2 + juce::jmax (trunc (0.04f, h), 1), ww, max0 (trunc (0.085f, h)) };

    // Continuing from there: a = 698, b = 109 and l = 115. This gives pages {117, 4, 577, 202},
    // level/pan {700, 2, 105, 206} and EQ {809, 2, 199, 206}.
    const auto a = trunc (0.692f, w), b = max0 (trunc (0.108f, w)), l = ww + 2 * mx + 1;
    pageArea = { juce::jmin (l, a - 2) + 2, 4, max0 (max0 (a - 2 - l) - 4), max0 (max0 (h - 4) - 4) };
    levelPanArea = { a + 2, 2, max0 (b - 4), max0 (h - 4) };
    eqArea = { juce::jmin (a + b, w) + 2, 2, max0 (max0 (w - a - b) - 4), max0 (h - 4) };

    // The first two dividers are not truncated: they may sit between pixels.
    const auto first = 0.692f * (float) w;
    dividers.clear();
    // The dividers land at 698.92, 808.0 and 115.
    for (const auto x : { first, first + 0.108f * (float) w, (float) l })
    {
        dividers.startNewSubPath (x, 0.0f);
        dividers.lineTo (x, (float) h);
    }

    bottomLine.clear();
    // Placed half a pixel above the bottom edge.
    bottomLine.startNewSubPath (0.0f, (float) h - 0.5f);
    bottomLine.lineTo ((float) w, (float) h - 0.5f);
}

void KaTrivex_FilterPanelMain::resized()
{
    updateLayout();

    modeSelector.setBounds (modeSelectorArea);
    dryWetSlider.setBounds (dryWetArea);

    // Every page gets the same area, since only one is visible at a time.
    for (auto* page : pages)
        page->setBounds (pageArea);

    levelPanPanel->setBounds (levelPanArea);
    eqPanel->setBounds (eqArea);
}

void KaTrivex_FilterPanelMain::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);

    g.setColour (themeColour[2]);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 1.0f);

    const juce::PathStrokeType thin (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const juce::PathStrokeType thick (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (themeColour[0]);
    g.strokePath (dividers, thin);
    g.strokePath (bottomLine, thick);

    // The font is 68% of the title box height.
    g.setFont (juce::Font ("Bold", (float) trunc (0.68f, dryWetTitleArea.getHeight()), juce::Font::bold));
    // The title box colour follows the base colour and is redrawn on the repaint that
    // updateColours() requests.
    g.setColour (getBaseColour().brighter (0.95f).withAlpha ((juce::uint8) 0x68));
    g.fillRect (dryWetTitleArea);

    g.setColour (themeColour[2].darker (0.17f));
    g.drawFittedText ("Filter Dry/Wet", dryWetTitleArea, juce::Justification::centred, 1, 0.3f);
}
