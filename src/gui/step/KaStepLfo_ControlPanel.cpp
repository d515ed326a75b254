/*
 * Control strip of the step LFO editor. Its state tree holds the speed index, start, size, mode
 * and swing. getState refreshes that tree from the widgets, and setState pushes a tree into the
 * widgets with synchronous notifications and then calls onStateApplied. attachControls binds the
 * same widgets to parameters under a prefix. updateLayout turns the panel size into the rectangles
 * in areas, which resized and paint read.
 */
#include "KaStepLfo_ControlPanel.h"

#include "KaStepStripParts.h"

namespace
{
int t (float v) { return (int) v; }
} // namespace

const juce::StringArray& KaStepLfo_ControlPanel::getSpeedTexts()
{
    return KaStepStripParts::getSpeedTexts();
}

KaStepLfo_ControlPanel::KaStepLfo_ControlPanel()
{
    // This runs before any widget is set up, so stateTree already holds the defaults; size 15 with
    // start 0 means sixteen steps, since the window loop runs to i <= size.
    buildDefaultState();

    KaStepStripParts::setupWindowBoxes (*this, startBox, sizeBox, swingBox, numberBoxLookAndFeel);

    KaStepStripParts::setupSpeedMenu (*this, speedSelector, menuLookAndFeel);

    for (auto* pair : { &stepValuePair, &onOffPair, &stepRatePair })
        addAndMakeVisible (pair);

    KaStepStripParts::setupArrowButtons (*this, leftArrow, rightArrow, pushButtonLookAndFeel);

    buildMenuButton();

    addAndMakeVisible (modeSwitch);
    modeSwitch.setLookAndFeel (&modeLookAndFeel);
    modeSwitch.setClickingTogglesState (true);
    modeSwitch.setTooltip ("Step Rate Mode  :  mode1 = absolute speed,  mode2 = relative to the sequencer speed");
    modeSwitch.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    modeSwitch.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff505050));
    modeSwitch.setColour (juce::TextButton::textColourOnId, themeColour[0]);
    modeSwitch.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff505050));

    setOpaque (true);
}

KaStepLfo_ControlPanel::~KaStepLfo_ControlPanel()
{
    menuButton.reset();
    binder.reset();
    // Each widget drops its look-and-feel pointer here, because JUCE expects no component to still
    // refer to a look-and-feel when that object is deleted.
    for (auto* s : { &startBox, &sizeBox, &swingBox })
        s->setLookAndFeel (nullptr);
    speedSelector.setLookAndFeel (nullptr);
    leftArrow.setLookAndFeel (nullptr);
    rightArrow.setLookAndFeel (nullptr);
    modeSwitch.setLookAndFeel (nullptr);
}

void KaStepLfo_ControlPanel::buildMenuButton()
{
    menuButton = std::make_unique<juce::DrawableButton> ("Menu Button", juce::DrawableButton::ImageStretched);
    menuButton->setTooltip ("menu button");

    // The two copies are separate because each has its white replaced by a different colour. If
    // either is null, the button keeps no images but is still added and placed.
    menuImage = KaStepStripParts::makeMenuIcon();
    menuOverImage = KaStepStripParts::makeMenuIcon();
    if (menuImage != nullptr && menuOverImage != nullptr)
    {
        menuImage->replaceColour (juce::Colours::white, juce::Colour (0xff575757));
        menuOverImage->replaceColour (juce::Colours::white, juce::Colour (0xffdddddd));
        menuButton->setImages (menuImage.get(), menuOverImage.get());
    }

    addAndMakeVisible (*menuButton);
    menuButton->setEdgeIndent (1);
    menuButton->setComponentID ("preset");
    menuButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
    menuButton->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
}

void KaStepLfo_ControlPanel::attachControls (juce::AudioProcessorValueTreeState& parameterState, const juce::String& idPrefix)
{
    // The old binder is destroyed before the new one is made, so the widgets are never bound by
    // two binders at once, and a later call rebinds them under a new prefix.
    binder.reset();
    binder = std::make_unique<KaParamBinder> (parameterState);
    // Each parameter ID is the prefix plus a suffix, so prefix "x" gives "xstart". Swing binds to
    // the suffix "swg", while the state tree key is "swing".
    binder->bind (startBox, idPrefix + "start");
    binder->bind (sizeBox, idPrefix + "size");
    binder->bind (speedSelector, idPrefix + "spd");
    binder->bind (modeSwitch, idPrefix + "stepratemode");
    binder->bind (swingBox, idPrefix + "swg");
}

void KaStepLfo_ControlPanel::buildDefaultState()
{
    juce::ValueTree tree (treeType);
    tree.setProperty ("spd", defaultSpeedIndex, nullptr);
    tree.setProperty ("start", 0, nullptr);
    tree.setProperty ("size", 15, nullptr);
    tree.setProperty ("stepratemode", 0, nullptr);
    tree.setProperty ("swing", 0, nullptr);
    stateTree = tree;
}

juce::ValueTree& KaStepLfo_ControlPanel::getState()
{
    // setState may have left an invalid tree, and setProperty on an invalid tree stores nothing,
    // so the defaults are rebuilt first.
    if (!stateTree.isValid())
        buildDefaultState();

    stateTree.setProperty ("spd", speedSelector.getSelectedItemIndex(), nullptr);
    stateTree.setProperty ("start", startBox.getValue(), nullptr);
    stateTree.setProperty ("size", sizeBox.getValue(), nullptr);
    stateTree.setProperty ("stepratemode", modeSwitch.getToggleState(), nullptr);
    stateTree.setProperty ("swing", swingBox.getValue(), nullptr);
    return stateTree;
}

void KaStepLfo_ControlPanel::setState (const juce::ValueTree& tree)
{
    // This keeps the caller's tree itself rather than a copy of its data, since copies of a
    // ValueTree share one node, so later getState calls write into that same tree.
    stateTree = tree;
    // An invalid tree leaves every widget unchanged and skips onStateApplied; the next getState
    // rebuilds the defaults and then overwrites them from the widgets.
    if (!stateTree.isValid())
        return;

    speedSelector.setSelectedItemIndex (KaStepStripParts::readSpeedIndex (stateTree, numSpeeds, defaultSpeedIndex), juce::sendNotificationSync);

    // Each setter notifies synchronously, so its listeners have run before the next widget
    // changes. The fallbacks match buildDefaultState.
    startBox.setValue (KaStepStripParts::readFinite (stateTree, "start", 0.0), juce::sendNotificationSync);
    sizeBox.setValue (KaStepStripParts::readFinite (stateTree, "size", 15.0), juce::sendNotificationSync);
    modeSwitch.setToggleState ((bool) stateTree.getProperty ("stepratemode", 0), juce::sendNotificationSync);
    swingBox.setValue (KaStepStripParts::readFinite (stateTree, "swing", 0.0), juce::sendNotificationSync);

    if (onStateApplied != nullptr)
        onStateApplied();
}

void KaStepLfo_ControlPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);
    g.setColour (themeColour[6]);

    // Font heights follow the speed label's row height: a height of 35 gives 28, 24 and 20.
    const float rh = (float) areas.speedText.getHeight();
    g.setFont (juce::Font ("Medium", (float) t (0.8f * rh), juce::Font::bold));
    g.drawFittedText ("Spd", areas.speedText, juce::Justification::centred, 1, 0.1f);

    g.setFont (juce::Font ("Medium", (float) t (0.7f * rh), juce::Font::bold));
    g.drawFittedText ("Step Rate Mode", areas.modeText, juce::Justification::centred, 1, 0.1f);

    g.setFont (juce::Font ("Medium", (float) t (0.58f * rh), juce::Font::bold));
    for (int k = 0; k < 3; ++k)
        g.drawFittedText (captions[k], areas.captions[k], juce::Justification::centredTop, 1, 0.1f);
}

void KaStepLfo_ControlPanel::resized()
{
    updateLayout();
    speedSelector.setBounds (areas.speed);
    startBox.setBounds (areas.start);
    stepValuePair.setBounds (areas.pairs[0]);
    sizeBox.setBounds (areas.size);
    onOffPair.setBounds (areas.pairs[1]);
    stepRatePair.setBounds (areas.pairs[2]);
    swingBox.setBounds (areas.swing);
    modeSwitch.setBounds (areas.mode);
    leftArrow.setBounds (areas.left);
    rightArrow.setBounds (areas.right);
    if (menuButton != nullptr)
        menuButton->setBounds (areas.menu);
}

void KaStepLfo_ControlPanel::updateLayout()
{
    // For a 1000 x 50 panel, mx is 3, my is 3 and ry is 4, so the top row starts at y0 = 7 with
    // height 35, and its left edges fall at 3, 55, 110, 204, 319, 433, 550 and 670.
    const int W = getWidth(), H = getHeight();
    const float w = (float) W, h = (float) H;
    layoutBounds = { 0, 0, W, H };

    const int mx = juce::jmax (1, t (0.003f * w));
    const int my = t (juce::jmax (0.07f * h, 1.0f));
    const int ry = juce::jmax (1, t (0.09f * h));
    const int y0 = my + ry;
    const int rh = juce::jmax (0, H - 2 * my - 1 - 2 * ry);

    const int g1 = juce::jmax (1, t (0.012f * w)), g2 = juce::jmax (1, t (0.01f * w)), g3 = juce::jmax (1, t (0.014f * w));
    const int g4 = juce::jmax (1, t (0.011f * w)), g5 = t (0.013f * w), g6 = juce::jmax (1, t (0.008f * w));
    const int wMenu = juce::jmax (0, t (0.04f * w)), wSpd = juce::jmax (0, t (0.045f * w)), wSel = juce::jmax (0, t (0.08f * w));
    const int wBox = juce::jmax (0, t (0.104f * w)), wCap = juce::jmax (0, t (0.11f * w)), wMode = juce::jmax (0, t (0.07f * w));

    const int x1 = mx + wMenu + g1, x2 = x1 + wSpd + g2, x3 = x2 + wSel + g3, x4 = x3 + wBox + g4;
    const int x5 = x4 + wBox + g2, x6 = x5 + wBox + g5, x7 = x6 + wCap + g2;
    areas.menu = { mx, y0, wMenu, rh };
    areas.speedText = { x1, y0, wSpd, rh };
    areas.speed = { x2, y0, wSel, rh };
    areas.start = { x3, y0, wBox, rh };
    areas.size = { x4, y0, wBox, rh };
    areas.swing = { x5, y0, wBox, rh };
    areas.modeText = { x6, y0, wCap, rh };
    areas.mode = { x7, y0, wMode, rh };

    const int x8 = x7 + wMode + g6;
    const int wBlk = juce::jmax (0, t (0.2f * w));
    // There are three columns, each 31 percent of the block and centred by pad: a block of 200
    // gives columns 62 wide with pad 7, at x 755, 826 and 897 with a gap of 9.
    const int wCol = juce::jmax (0, t (0.31f * (float) wBlk));
    const int pad = t (0.5f * (float) (wBlk - 3 * wCol));
    const int g7 = juce::jmax (1, t (0.009f * w));
    // The pairs take the lower part of the panel and the captions the part above it: a height of
    // 50 gives yB = 23, so the pairs start at y 23 with height 26.
    const int yB = juce::jmax (0, H - t (0.55f * h));
    int c = x8 + pad;
    for (int k = 0; k < 3; ++k)
    {
        areas.captions[k] = { c, 0, wCol, yB };
        areas.pairs[k] = { c, juce::jmin (H - 1, yB), wCol, juce::jmax (0, H - 1 - yB) };
        c += wCol + g7;
    }

    const int xA = x8 + wBlk + juce::jmax (1, t (0.015f * w));
    const int wRest = juce::jmax (0, W - 1 - xA);
    const int wArr = juce::jmax (0, t (0.43f * (float) wRest));
    const int gA = juce::jmax (1, t (0.06f * (float) wRest));
    // Each arrow takes 43 percent of the remaining width, with a 6 percent gap and the rest split
    // as padding: 36 pixels gives arrows 15 wide at x 965 and 982.
    const int padA = t (0.5f * (float) (wRest - gA - 2 * wArr));
    const int xLeft = juce::jmin (W - 1, xA) + padA;
    areas.left = { xLeft, 1, wArr, juce::jmax (0, H - 2) };
    areas.right = { xLeft + wArr + gA, 1, wArr, juce::jmax (0, H - 2) };
}
