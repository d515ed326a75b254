/*
 * Builds the step sequencer's control strip: a menu button, direction buttons, a speed menu,
 * start, size and swing boxes, two paired controls and two arrow buttons. updateLayout places them
 * in one left-to-right pass from fractions of the panel's size, and resized then applies the
 * stored areas. attachControls binds direction, speed and the three boxes to parameters that share
 * one prefix. getState and setState carry the same five values through the editor-state tree.
 */
#include "KaStepSEQ_ControlPanel.h"

#include "KaStepStripParts.h"

namespace
{
// Truncates toward zero, and every pixel size below goes through it.
int t (float v) { return (int) v; }
} // namespace

KaStepSEQ_ControlPanel::KaStepSEQ_ControlPanel()
{
    buildDefaultState();

    addAndMakeVisible (direction);

    KaStepStripParts::setupWindowBoxes (*this, startBox, sizeBox, swingBox, numberBoxLookAndFeel);

    KaStepStripParts::setupSpeedMenu (*this, speedMenu, menuLookAndFeel);

    addAndMakeVisible (stepValuePair);
    addAndMakeVisible (onOffPair);

    KaStepStripParts::setupArrowButtons (*this, leftArrow, rightArrow, pushButtonLookAndFeel);

    buildMenuButton();
    setOpaque (true);
}

KaStepSEQ_ControlPanel::~KaStepSEQ_ControlPanel()
{
    // The attachments are destroyed while the controls they hold still exist.
    binder.reset();
    for (auto* s : { &startBox, &sizeBox, &swingBox })
        s->setLookAndFeel (nullptr);
    speedMenu.setLookAndFeel (nullptr);
    leftArrow.setLookAndFeel (nullptr);
    rightArrow.setLookAndFeel (nullptr);
}

void KaStepSEQ_ControlPanel::buildMenuButton()
{
    menuButton = std::make_unique<juce::DrawableButton> ("Menu Button", juce::DrawableButton::ImageStretched);

    menuImage = KaStepStripParts::makeMenuIcon();
    // The two icons are separate objects, so recolouring one does not touch the other. If either
    // is missing, the button gets no images.
    menuDownImage = KaStepStripParts::makeMenuIcon();
    if (menuImage != nullptr && menuDownImage != nullptr)
    {
        menuImage->replaceColour (juce::Colours::white, juce::Colour (0xff575757));
        menuDownImage->replaceColour (juce::Colours::white, juce::Colour (0xffdddddd));
        menuButton->setImages (menuImage.get(), nullptr, menuDownImage.get());
    }

    addAndMakeVisible (*menuButton);
    menuButton->setEdgeIndent (1);
    menuButton->setComponentID ("preset");
    menuButton->setTooltip ("Menu  :  opens the preset menu");
    menuButton->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    menuButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
}

void KaStepSEQ_ControlPanel::attachControls (juce::AudioProcessorValueTreeState& parameterState, const juce::String& idPrefix)
{
    binder.reset();
    binder = std::make_unique<KaParamBinder> (parameterState);
    binder->bind (direction.getHiddenSlider(), idPrefix + "dir");
    // Runs after the bind, when the hidden slider already holds the parameter's value.
    direction.showSliderValue();
    binder->bind (speedMenu, idPrefix + "spd");
    binder->bind (startBox, idPrefix + "start");
    binder->bind (sizeBox, idPrefix + "size");
    binder->bind (swingBox, idPrefix + "swg");
}

void KaStepSEQ_ControlPanel::buildDefaultState()
{
    juce::ValueTree tree (treeType);
    // The tree's keys stand apart from the parameter IDs: "swing" here, while the parameter ends
    // in "swg".
    tree.setProperty ("dir", 0, nullptr);
    tree.setProperty ("spd", defaultSpeedIndex, nullptr);
    tree.setProperty ("start", 0, nullptr);
    tree.setProperty ("size", 15, nullptr);
    tree.setProperty ("swing", 0, nullptr);
    stateTree = tree;
}

juce::ValueTree& KaStepSEQ_ControlPanel::getState()
{
    if (!stateTree.isValid())
        buildDefaultState();

    stateTree.setProperty ("dir", direction.getCurrentIndex(), nullptr);
    // The speed is kept as a 0-based item index, which is -1 when nothing is selected.
    stateTree.setProperty ("spd", speedMenu.getSelectedItemIndex(), nullptr);
    stateTree.setProperty ("start", startBox.getValue(), nullptr);
    stateTree.setProperty ("size", sizeBox.getValue(), nullptr);
    stateTree.setProperty ("swing", swingBox.getValue(), nullptr);
    return stateTree;
}

void KaStepSEQ_ControlPanel::setState (const juce::ValueTree& tree)
{
    stateTree = tree;
    if (!stateTree.isValid())
        return;

    // The value read is clamped to -1..6 and then to a button index, so -1 or -3 lights button 0.
    const int dir = juce::jlimit (0, KaStepSEQ_SeqDirButton::numDirections - 1, (int) juce::jlimit (-1.0, 6.0, KaStepStripParts::readFinite (stateTree, "dir", 0.0)));
    direction.getButton (dir).setToggleState (true, juce::sendNotificationSync);

    speedMenu.setSelectedItemIndex (KaStepStripParts::readSpeedIndex (stateTree, numSpeeds, defaultSpeedIndex), juce::sendNotificationSync);

    // The boxes are not clamped here; setValue limits each one to its slider's range.
    startBox.setValue (KaStepStripParts::readFinite (stateTree, "start", 0.0), juce::sendNotificationSync);
    sizeBox.setValue (KaStepStripParts::readFinite (stateTree, "size", 15.0), juce::sendNotificationSync);
    swingBox.setValue (KaStepStripParts::readFinite (stateTree, "swing", 0.0), juce::sendNotificationSync);
}

void KaStepSEQ_ControlPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);
    g.setColour (themeColour[6]);

    const float mh = (float) areas.speed.getHeight();
    // Text heights follow the speed menu: a 20-pixel menu gives a 16-pixel "Spd" and 11-pixel
    // captions.
    g.setFont (juce::Font ("Medium", (float) t (0.8f * mh), juce::Font::bold));
    g.drawFittedText ("Spd", areas.speedText, juce::Justification::centred, 1, 0.1f);

    g.setFont (juce::Font ("Medium", (float) t (0.58f * mh), juce::Font::bold));
    for (int k = 0; k < 2; ++k)
        g.drawFittedText (captions[k], areas.captions[k], juce::Justification::centredTop, 1, 0.1f);
}

void KaStepSEQ_ControlPanel::resized()
{
    updateLayout();
    if (menuButton != nullptr)
        menuButton->setBounds (areas.menu);
    direction.setBounds (areas.direction);
    speedMenu.setBounds (areas.speed);
    startBox.setBounds (areas.start);
    sizeBox.setBounds (areas.size);
    swingBox.setBounds (areas.swing);
    stepValuePair.setBounds (areas.pairs[0]);
    onOffPair.setBounds (areas.pairs[1]);
    leftArrow.setBounds (areas.left);
    rightArrow.setBounds (areas.right);
}

void KaStepSEQ_ControlPanel::updateLayout()
{
    const int W = getWidth(), H = getHeight();
    const float w = (float) W, h = (float) H;
    layoutBounds = { 0, 0, W, H };
    layoutBoundsF = layoutBounds.toFloat();

    // With H = 100, top is 7 and v is 9, so the row of controls starts at y 16 and is 68 high (100
    // - 14 - 18).
    const int top = t (juce::jmax (0.07f * h, 1.0f));
    const int v = juce::jmax (1, t (0.09f * h));
    const int y = top + v;
    const int r = juce::jmax (0, juce::jmax (0, H - 2 * top) - 2 * v);
    const int g1 = juce::jmax (1, t (0.014f * w)), g2 = juce::jmax (1, t (0.01f * w)), g3 = juce::jmax (1, t (0.013f * w));
    const int g4 = juce::jmax (1, t (0.008f * w)), g5 = juce::jmax (1, t (0.009f * w));

    int x = juce::jmax (1, t (0.003f * w));
    // Each call hands out the next rectangle at the current x, then moves x past it and its gap; a
    // negative width becomes 0.
    auto next = [&] (int width, int gapAfter)
    {
        const juce::Rectangle<int> area (x, y, juce::jmax (0, width), r);
        x += juce::jmax (0, width) + gapAfter;
        return area;
    };
    const int b = t (0.098f * w);
    // With W = 1000 the pass starts at x 3 and gives the menu 3..42 and the direction buttons
    // 56..296. "Spd" starts at 306, the speed menu at 361, start at 456, size at 564 and swing at
    // 672, and the pass ends at 770.
    areas.menu = next (t (0.039f * w), g1);
    areas.direction = next (t (0.24f * w), g2);
    areas.speedText = next (t (0.045f * w), g2);
    areas.speed = next (t (0.082f * w), g3);
    areas.start = next (b, g2);
    areas.size = next (b, g2);
    areas.swing = next (b, 0);

    // Continuing with W = 1000 and H = 100, x0 is 778, p is 170 and q is 81. The pairs sit at x
    // 782 and 872, from y 45 and 54 high, with their captions above them in 0..45.
    const int x0 = areas.swing.getRight() + g4;
    const int p = juce::jmax (0, t (0.17f * w));
    const int q = juce::jmax (0, t (0.48f * (float) p));
    const int y1 = juce::jmax (0, H - t (0.55f * h));
    const int pairX = x0 + t ((float) (p - 2 * q) * 0.5f);
    // The pair's top stays inside the panel, and its height never goes negative.
    const int pairY = juce::jmin (y1, H - 1), pairH = juce::jmax (0, H - 1 - y1);
    areas.pairs[0] = { pairX, pairY, q, pairH };
    areas.pairs[1] = { pairX + q + g5, pairY, q, pairH };
    areas.captions[0] = { areas.pairs[0].getX(), 0, q, y1 };
    areas.captions[1] = { areas.pairs[1].getX(), 0, q, y1 };

    // The arrows share the space left to the right of the pairs. With W = 1000, A is 37, so each
    // arrow is 15 wide with a gap of 2, at x 964 and 981.
    const int a = juce::jmin (x0 + p + g1, W - 1);
    const int A = juce::jmax (0, W - 1 - (x0 + p + g1));
    const int aw = juce::jmax (0, t (0.43f * (float) A));
    const int ag = juce::jmax (1, t (0.06f * (float) A));
    const int leftX = a + t ((float) (A - ag - 2 * aw) * 0.5f);
    areas.left = { leftX, 1, aw, juce::jmax (0, H - 2) };
    areas.right = { leftX + aw + ag, 1, aw, juce::jmax (0, H - 2) };
}
