/*
 * Builds the envelope editor's panel. The envelope panel fills roughly the upper 85%, and a bottom
 * strip holds the speed caption, the free-rate knob or the division box in one shared area, the
 * Sync toggle, the preset row and four joined push buttons. Clicks are dispatched by component ID
 * to the field or to preset handling, and Sync's toggle state picks which speed control shows.
 * Each attachToState call binds parameters through a new KaParamBinder. The panel's preset name
 * Value is shared by the preset row and the field, so names set by randomise or reset appear in
 * the row.
 */
#include "KaMPE_MainPanel.h"

namespace
{
// Combo item ids are index + 1, so id 1 is the first text and id 28 the last.
const char* const divisionTexts[KaMPE_MainPanel::numDivisions] = { "1/64", "1/32T", "1/64D", "1/32", "1/16T", "1/32D", "1/16", "1/8T", "1/16D", "1/8", "1/4T", "1/8D", "1/4", "1/2T", "1/4D", "1/2", "1/1T", "1/2D", "1/1", "2/1T", "1/1D", "2/1", "4/1T", "2/1D", "4/1", "8/1", "16/1", "32/1" };
} // namespace

KaMPE_MainPanel::KaMPE_MainPanel (KaPlatformPorts platformPorts)
    : KaMPE_PresetMenuHandler (platformPorts)
{
    ownerPanel = this;

    addAndMakeVisible (envPanel);

    // Connected edges join the four buttons into one row: R's right, C's and <'s both sides, and
    // >'s left.
    setupPushButton (rndButton, "rnd", "R", juce::Button::ConnectedOnRight);
    setupPushButton (rstButton, "rst", "C", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    setupPushButton (leftButton, "left", "<", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    setupPushButton (rightButton, "right", ">", juce::Button::ConnectedOnLeft);
    // Held arrows first repeat after 280 ms, then every 200 ms.
    leftButton.setRepeatSpeed (280, 200);
    rightButton.setRepeatSpeed (280, 200);

    addAndMakeVisible (loopSpeedSyncBox);
    loopSpeedSyncBox.setName ("Loop Speed");
    loopSpeedSyncBox.setLookAndFeel (&menuLookAndFeel);
    loopSpeedSyncBox.setEditableText (false);
    loopSpeedSyncBox.setJustificationType (juce::Justification::centredLeft);
    loopSpeedSyncBox.setScrollWheelEnabled (true);
    loopSpeedSyncBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00202020));
    loopSpeedSyncBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffdddddd));
    loopSpeedSyncBox.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff707070));
    for (int i = 0; i < numDivisions; ++i)
        loopSpeedSyncBox.addItem (divisionTexts[i], i + 1);
    menuLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff121212));
    menuLookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffdddddd));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff010101));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff9f9f9f));

    addAndMakeVisible (loopSpeedKnob);
    loopSpeedKnob.setLookAndFeel (&numberBoxLookAndFeel);
    loopSpeedKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    loopSpeedKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    loopSpeedKnob.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, false);
    loopSpeedKnob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    loopSpeedKnob.setRange (0.0, 1.0, 0.01);
    loopSpeedKnob.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
    loopSpeedKnob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xffaaaaaa));
    loopSpeedKnob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffd0d0d0));
    loopSpeedKnob.setName ("loopSpdHz");
    loopSpeedKnob.setTooltip ("Speed  :  set the loop speed");

    addAndMakeVisible (syncButton);
    syncButton.setName ("Sync Button");
    syncButton.setLookAndFeel (&syncButtonLookAndFeel);
    syncButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    syncButton.setClickingTogglesState (true);
    syncButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    syncButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff505050));
    syncButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
    syncButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff575757));
    syncButton.setButtonText ("Sync");
    syncButton.setComponentID ("sync");
    syncButton.setTooltip ("Sync  :  toggles the sync state,  when sync is active,  loop speed will be synced to the host tempo");
    syncButton.addListener (this);

    addAndMakeVisible (presetPanel);
    for (auto* b : { &presetPanel.previousButton, &presetPanel.nextButton, &presetPanel.menuButton })
        b->addListener (this);
    // The preset row's name and the field's name both refer to presetName, so a name set by the
    // field appears in the row.
    presetPanel.displayedName.referTo (presetName);
    presetPanel.displayedName.addListener (&presetPanel);
    getField().getPresetNameValue().referTo (presetName);

    // Sets the initial visibility from Sync's current state, before any binding.
    showSpeedControlForSync();

    setOpaque (true);
    // Opaque, because paint fills the whole area.
    setBufferedToImage (true);
}

KaMPE_MainPanel::~KaMPE_MainPanel()
{
    // The posted colour update is cancelled and the bindings are dropped before listeners and
    // look-and-feels are detached.
    cancelPendingUpdate();
    binder.reset();

    syncButton.removeListener (this);
    for (auto* b : { &presetPanel.previousButton, &presetPanel.nextButton, &presetPanel.menuButton })
        b->removeListener (this);
    for (auto* b : pushButtons)
    {
        b->removeListener (this);
        // Each look-and-feel is cleared so no control still refers to one when it is destroyed.
        b->setLookAndFeel (nullptr);
    }
    loopSpeedSyncBox.setLookAndFeel (nullptr);
    loopSpeedKnob.setLookAndFeel (nullptr);
    syncButton.setLookAndFeel (nullptr);
}

void KaMPE_MainPanel::setupPushButton (juce::TextButton& button, const juce::String& id, const juce::String& text, int edges)
{
    addAndMakeVisible (button);
    button.setName ("RndRstArrow");
    button.setLookAndFeel (&pushButtonLookAndFeel);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffdddddd));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff080808));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffdddddd));
    // The ID is what buttonClicked dispatches on; the shared name does not distinguish the
    // buttons.
    button.setComponentID (id);
    button.setButtonText (text);
    button.setConnectedEdges (edges);
    button.addListener (this);
}

void KaMPE_MainPanel::showSpeedControlForSync()
{
    const bool on = syncButton.getToggleState();
    // Box and knob share speedArea; exactly one of them is visible.
    loopSpeedSyncBox.setVisible (on);
    loopSpeedKnob.setVisible (!on);
}

void KaMPE_MainPanel::attachToState (juce::AudioProcessorValueTreeState& parameterState, int unitIndex)
{
    // Old attachments are dropped before new ones bind, so a control is never bound twice.
    binder.reset();
    binder = std::make_unique<KaParamBinder> (parameterState);

    // Unit index 0 gives prefix "m1", hence "m1_mpenv_frate".
    const juce::String prefix = "m" + juce::String (unitIndex + 1);
    binder->bind (loopSpeedKnob, prefix + "_mpenv_frate");
    binder->bind (loopSpeedSyncBox, prefix + "_mpenv_srate");
    binder->bind (syncButton, prefix + "_mpenv_sync");
    // Binding may change Sync's toggle state, so visibility is refreshed afterwards.
    showSpeedControlForSync();
}

void KaMPE_MainPanel::setEngine (KaModEngine_UnitBase* engine)
{
    envPanel.setEngine (engine);
}

juce::ValueTree& KaMPE_MainPanel::getState()
{
    getField().toValueTree();
    // ValueTree assignment shares the tree, so the two properties below are also set on the
    // field's points tree.
    stateTree = getField().getState();
    stateTree.setProperty ("presetname", presetName.toString(), nullptr);
    stateTree.setProperty ("loadedpresetpath", currentPresetFile, nullptr);
    return stateTree;
}

void KaMPE_MainPanel::setState (const juce::ValueTree& tree)
{
    // The name goes into the shared Value, so the preset row shows it at once.
    presetName = tree.hasProperty ("presetname") ? tree["presetname"].toString() : juce::String ("Preset");
    currentPresetFile = tree["loadedpresetpath"].toString();
    getField().setState (tree);
}

void KaMPE_MainPanel::randomiseOrReset (int action)
{
    if (action == 0)
        getField().randomisePoints();
    else if (action == 1)
        getField().resetPoints();
}

void KaMPE_MainPanel::setPresetFolder (juce::String folder)
{
    presetFolder = folder;
}

juce::String KaMPE_MainPanel::getPresetFolder()
{
    return presetFolder;
}

void KaMPE_MainPanel::buttonClicked (juce::Button* button)
{
    const auto id = button->getComponentID();

    // IDs that match no branch are ignored. Sync toggles before this callback, so
    // showSpeedControlForSync reads the new state.
    if (id == "rnd")
        randomiseOrReset (0);
    else if (id == "rst")
        randomiseOrReset (1);
    else if (id == "left")
        getField().shiftPoints (true);
    else if (id == "right")
        getField().shiftPoints (false);
    else if (id == "sync")
        showSpeedControlForSync();
    else if (id == "preset")
        showPresetMenu (*button);
    else if (id == "<")
        stepPresetFile (false);
    else if (id == ">")
        stepPresetFile (true);
}

void KaMPE_MainPanel::updateColours()
{
    // Cancelling first and retriggering merges repeated calls into one colour hand-over.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KaMPE_MainPanel::handleAsyncUpdate()
{
    envPanel.setBaseColour (getBaseColour());
}

void KaMPE_MainPanel::valueChanged (juce::Value&)
{
    // A change of a listened Value applies the colour at once rather than waiting for the posted
    // update.
    cancelPendingUpdate();
    handleAsyncUpdate();
}

void KaMPE_MainPanel::updateLayout()
{
    const int w = getWidth(), h = getHeight();
    layoutBounds = { 0, 0, w, h };
    layoutBoundsF = layoutBounds.toFloat();
    const auto frac = [] (float k, int x)
    { return (int) (k * (float) x); };
    const auto nonNeg = [] (int v)
    { return juce::jmax (v, 0); };

    // Worked layout for 800 x 400: y0 = 340 and h0 = 60. Margins mx 16 and my 12 give row y 353
    // and row height 34. The caption is {16, 353, 80, 34}, speed {108, 353, 76, 34} and sync {196,
    // 353, 55, 34}.
    const int y0 = h - frac (0.15f, h);
    const int h0 = h - y0;
    envArea = { 0, 0, w, nonNeg (y0) };

    const int mx = frac (0.02f, w);
    const int my = juce::jmax (1, frac (0.03f, h));
    const int rowY = y0 + 1 + my;
    const int w1 = nonNeg (w - 2 * mx);
    const int h1 = nonNeg (h0 - 2 - 2 * my);

    captionArea = { mx, rowY, nonNeg (w1 - frac (0.86f, w)), h1 };
    const int kw = nonNeg (frac (0.095f, w));
    speedArea = { captionArea.getRight() + juce::jmax (1, frac (0.016f, w)), rowY, kw, h1 };
    syncArea = { speedArea.getRight() + juce::jmax (1, frac (0.015f, w)), rowY, nonNeg (frac (0.73f, kw)), h1 };

    const int gw = frac (0.23f, w);
    const int bw = nonNeg (frac (0.248f, gw));
    const int gx = frac (0.75f, w);
    const int py = frac (0.035f, h);
    // Four buttons of width bw are centred in a group of width gw starting at 0.75 w. For 800 x
    // 400, gw 184 and bw 45 put the buttons at x 602, 647, 692 and 737, each 32 high at y 354.
    const int firstX = gx + frac (0.5f, gw - 4 * bw);
    for (int i = 0; i < 4; ++i)
        pushAreas[(size_t) i] = { firstX + i * bw, y0 + py, bw, nonNeg (h0 - 2 * py) };

    const float inset = juce::jmax (1.0f, 0.016f * (float) w);
    const float left = (float) syncArea.getRight() + inset;
    const float right = (float) firstX - inset;
    // The preset row takes the space between Sync and the first push button, less an inset on each
    // side. For 800 x 400 the space is {264, 340, 325, 60}, and the margins of 5 and 7 give {269,
    // 347, 315, 46}. nonNeg keeps widths at least zero on small panels.
    auto area = juce::Rectangle<float> (left, (float) y0, juce::jmax (right - left, 0.0f), (float) h0).toNearestInt();
    const int sx = juce::jmax (1, frac (0.018f, area.getWidth()));
    const int sy = juce::jmax (1, frac (0.12f, area.getHeight()));
    presetArea = { area.getX() + sx, area.getY() + sy, nonNeg (area.getWidth() - 2 * sx), nonNeg (area.getHeight() - 2 * sy) };
}

void KaMPE_MainPanel::resized()
{
    updateLayout();
    envPanel.setBounds (envArea);
    for (size_t i = 0; i < 4; ++i)
        pushButtons[i]->setBounds (pushAreas[i]);
    loopSpeedSyncBox.setBounds (speedArea);
    // Both speed controls get the same area; showSpeedControlForSync decides which one shows.
    loopSpeedKnob.setBounds (speedArea);
    syncButton.setBounds (syncArea);
    presetPanel.setBounds (presetArea);
}

void KaMPE_MainPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);
    g.setColour (juce::Colour (0xff585858));
    g.setFont ((float) captionArea.getHeight() * 0.78f);
    // The font is 78% of the caption height, and the text may shrink down to 30% to fit on one
    // line.
    g.drawFittedText ("Loop Speed", captionArea, juce::Justification::centred, 1, 0.3f);
}
