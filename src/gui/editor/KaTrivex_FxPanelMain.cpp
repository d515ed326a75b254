/*
 * Hosts the effect section: two parameter-bound selectors and two unit panels, of which only the
 * one at shownUnit is visible and enabled. A click on a unit button switches shownUnit directly
 * through buttonClicked. A timer compares the visible panel with the selector's selected index to
 * catch changes of the parameter made elsewhere. resized places the selectors and only the panel
 * on view from the areas updateLayout computes; updateColours passes the base colour to the panels
 * and both selectors.
 */
#include "KaTrivex_FxPanelMain.h"

namespace
{
// Scales and truncates toward zero: t (0.02f, 300) is 6.
int t (float k, int x) { return (int) (k * (float) x); }
} // namespace

KaTrivex_FxPanelMain::KaTrivex_FxPanelMain (juce::AudioProcessorValueTreeState& parameterState)
{
    addAndMakeVisible (unitButton);
    unitButton.attachParameter (parameterState, "fx_unitsel");
    // The IDs let buttonClicked tell the two unit buttons apart.
    unitButton.getButton (0).setComponentID ("fx1");
    unitButton.getButton (1).setComponentID ("fx2");
    unitButton.getButton (0).addListener (this);
    unitButton.getButton (1).addListener (this);

    addAndMakeVisible (routeButton);
    routeButton.attachParameter (parameterState, "fx_rout");

    for (int unit = 0; unit < 2; ++unit)
    {
        auto* panel = unitPanels.add (new KaTrivex_Fx_UnitPanel (parameterState, unit));
        addAndMakeVisible (panel);
    }
    // shownUnit starts at 0, so unit 0 shows first; the poll switches within one interval if the
    // selector names unit 1.
    showUnitPanels();

    setOpaque (true);
    setBufferedToImage (true);
    startTimer (pollIntervalMs);
}

KaTrivex_FxPanelMain::~KaTrivex_FxPanelMain()
{
    // No poll may run while the listeners and panels are taken down.
    stopTimer();
    unitButton.getButton (0).removeListener (this);
    unitButton.getButton (1).removeListener (this);

    while (!unitPanels.isEmpty())
        unitPanels.removeLast();
}

std::vector<const KaParamBinder*> KaTrivex_FxPanelMain::getBinders() const
{
    return { unitButton.getBinder(), routeButton.getBinder() };
}

void KaTrivex_FxPanelMain::showUnitPanels()
{
    for (int i = 0; i < unitPanels.size(); ++i)
    {
        unitPanels[i]->setVisible (i == shownUnit);
        unitPanels[i]->setEnabled (i == shownUnit);
    }
}

void KaTrivex_FxPanelMain::buttonClicked (juce::Button* button)
{
    // Any ID other than "fx1" counts as unit 1.
    const int index = button->getComponentID() == "fx1" ? 0 : 1;

    if (index != shownUnit)
    {
        shownUnit = index;
        showUnitPanels();
    }

    // Runs even when the unit did not change, so the panel on view always gets current bounds.
    resized();
}

void KaTrivex_FxPanelMain::timerCallback()
{
    // What is on view comes from panel 0's visibility, not from shownUnit: panel 0 hidden means
    // unit 1.
    const int shown = (unitPanels[0] != nullptr && !unitPanels[0]->isVisible()) ? 1 : 0;
    const int selected = unitButton.getSelectedIndex();

    if (shown == selected)
        return;

    shownUnit = selected;
    showUnitPanels();
    resized();
}

void KaTrivex_FxPanelMain::resized()
{
    updateLayout();

    unitButton.setBounds (unitButtonBounds);
    routeButton.setBounds (routeButtonBounds);

    // The hidden panel keeps its old bounds until it is shown.
    if (auto* panel = unitPanels[shownUnit])
        panel->setBounds (unitPanelArea);
}

void KaTrivex_FxPanelMain::updateLayout()
{
    panelArea = getLocalBounds();
    panelAreaF = panelArea.toFloat();

    const int W = getWidth(), H = getHeight();

    // With W = 400 and H = 300: m = 6, s = 3, iw = 388, ih = 288, th = 288 - 244 = 44, sw = 140,
    // so the unit area is 6, 3, 140, 44.
    const int m = t (0.02f, H);
    const int s = t (0.01f, H);
    const int iw = juce::jmax (W - 2 * m, 0);
    const int ih = juce::jmax (H - 2 * m, 0);
    const int th = juce::jmax (ih - t (0.815f, H), 0);
    const int sw = juce::jmax (t (0.35f, W), 0);

    unitSelectArea = { m, s, sw, th };

    // Continuing the example: routeLeft = 6 + 140 + 27 = 173, routeRight = 394, width 221; the
    // jmin and jmax keep the area from going negative when the left part and gap overrun the
    // width.
    const int routeLeft = m + sw + juce::jmax (t (0.07f, iw), 1);
    const int routeRight = m + iw;
    routeSelectArea = { juce::jmin (routeLeft, routeRight), s, juce::jmax (routeRight - routeLeft, 0), th };

    // Continuing: frameTop = 3 + 44 + 3 = 50, frameBottom = 294, so the frame is 6, 50, 388, 244.
    const int frameTop = s + th + juce::jmax (t (0.012f, H), 1);
    const int frameBottom = m + ih;
    frameArea = { m, juce::jmin (frameTop, frameBottom), iw, juce::jmax (frameBottom - frameTop, 0) };
    frameAreaF = frameArea.toFloat();

    const int px = juce::jmax (t (0.022f, H), 2);
    const int py = juce::jmax (t (0.035f, H), 2);
    // Continuing: px = 6 and py = 10, so the unit panel area is 12, 60, 376, 224.
    unitPanelArea = { m + px, frameArea.getY() + py, juce::jmax (iw - 2 * px, 0), juce::jmax (frameArea.getHeight() - 2 * py, 0) };

    // Continuing: q = 2, r clamps up to 1, y1 = 3 and the selector height is 42, so the unit
    // button is 8, 3, 136, 42 and the route button 175, 3, 217, 42.
    const int q = juce::jmax (t (0.02f, sw), 1);
    const int r = juce::jmax (t (0.008f, th), 1);
    const int y1 = t (0.013f, H);
    const int selectorHeight = juce::jmax (th - 2 * r, 0);
    unitButtonBounds = { m + q, y1, juce::jmax (sw - 2 * q, 0), selectorHeight };
    routeButtonBounds = { routeSelectArea.getX() + q, y1, juce::jmax (routeSelectArea.getWidth() - 2 * q, 0), selectorHeight };
}

void KaTrivex_FxPanelMain::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
    g.setColour (themeColour[0]);
    // The rounded frame behind the unit panel is drawn over the section background.
    g.fillRoundedRectangle (frameAreaF, 2.0f);
}

void KaTrivex_FxPanelMain::updateColours()
{
    const auto base = getBaseColour();

    // Both panels get the base colour, the hidden one too, so switching shows it already coloured.
    for (auto* panel : unitPanels)
        panel->setBaseColour (base);

    // The selectors keep their own panel colour; only the base colour travels.
    unitButton.setBaseColour (base);
    routeButton.setBaseColour (base);

    repaint();
}
