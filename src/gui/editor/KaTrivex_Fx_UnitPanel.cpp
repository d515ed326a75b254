/*
 * Builds and drives the editor of one effect slot. The constructor creates the controls and binds
 * each to its slot parameter through the binder. It also listens to the type menu, to the menu's
 * selected-id Value and to gestures on the type parameter. A change of the selected id re-captions
 * the knobs and buttons at once in valueChanged. comboBoxChanged stores the new type and schedules
 * handleAsyncUpdate, which sets the value popups and, after a menu gesture, recalls that type's
 * stored values from fxSlot. Areas and the grid path are computed once per size in updateLayout
 * and reused by resized and paint.
 */
#include "KaTrivex_Fx_UnitPanel.h"

namespace
{
// Scales and then truncates toward zero: t(0.22f, 384) is 84.
int t (float k, int x) { return (int) (k * (float) x); }

// Caption the type tables use for a slot with no function; controls showing it are disabled.
const juce::String unused ("---");

// Lists the captions whose knobs get a value popup in the deferred refresh; valueChanged checks
// its own shorter list, which leaves out "Mode".
bool hasValuePopup (const juce::String& caption)
{
    return caption == "Time" || caption == "Ping" || caption == "Pong" || caption == "Vowel" || caption == "Mode";
}
} // namespace

KaTrivex_Fx_UnitPanel::KaTrivex_Fx_UnitPanel (juce::AudioProcessorValueTreeState& parameterState, int unit)
    : unitIndex (unit)
    , binder (parameterState)
{
    // Only these six types have a display mode. Type 8 maps to mode 4, for example, and any type
    // not listed gets -1 from displayModeFor.
    for (auto [type, mode] : { std::pair{ 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 8, 4 }, { 16, 5 } })
        displayModeByType.set (type, mode);

    for (int k = 0; k < numPairs; ++k)
    {
        auto& knob = knobs[(size_t) k];
        addAndMakeVisible (knob);
        knob.setLookAndFeel (&knobLookAndFeel);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // Sweeps 1.4π radians, from 0.7π before the top position to 0.7π after it, so the middle
        // of the range points straight up.
        knob.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, false);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.setRange (0.0, 1.0, 0.01);
        knob.setValue (0.5, juce::sendNotificationAsync);
        knob.setName ("Param" + juce::String (k + 1));
        knob.setTooltip ("FX Knob");
        // Names and IDs count from 1, matching the "k1"…"k4" parameter suffixes bound below.
        knob.setComponentID ("param" + juce::String (k + 1));
    }

    addAndMakeVisible (mixSlider);
    mixSlider.setLookAndFeel (&mixLookAndFeel);
    mixSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    mixSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    mixSlider.setRange (0.0, 1.0, 0.01);
    mixSlider.setValue (0.5, juce::sendNotificationAsync);
    // Double-click brings the mix back to the 0.5 midpoint.
    mixSlider.setDoubleClickReturnValue (true, 0.5, juce::ModifierKeys::altModifier);
    mixSlider.setComponentID ("fxmix");
    mixSlider.setTooltip ("Mix/DryWet  :  set the mix(dry/wet) value");

    for (int k = 0; k < numPairs; ++k)
    {
        auto& button = optionButtons[(size_t) k];
        addAndMakeVisible (button);
        button.setClickingTogglesState (true);
        button.setLookAndFeel (&optionLookAndFeel);
        button.setComponentID ("button" + juce::String (k + 1));
        button.addListener (this);
        button.setTooltip ("FX Button");
    }

    addAndMakeVisible (typeMenu);
    typeMenu.setLookAndFeel (&menuLookAndFeel);
    typeMenu.setEditableText (false);
    typeMenu.setJustificationType (juce::Justification::centredLeft);
    typeMenu.setScrollWheelEnabled (true);
    typeMenu.setTooltip ("FX Type  :  selects the fx type");
    typeMenu.addListener (this);
    typeMenu.setComponentID ("fxmenu");
    // Item IDs are type + 1 because a ComboBox reserves ID 0 for "nothing selected"; every reader
    // of the selected ID subtracts 1 again.
    for (int type = 0; type < KaFxLib_FxTypeInfo::numTypes; ++type)
        typeMenu.addItem (typeInfo->typeNames[type], type + 1);
    // Tracking the menu's selected-id Value makes valueChanged run on every type change, whatever
    // set the menu.
    typeValue.referTo (typeMenu.getSelectedIdAsValue());
    typeValue.addListener (this);

    powerButton.setLookAndFeel (&powerLookAndFeel);
    powerButton.setTooltip ("Power Button  :  toggles the on/off state of the fx unit");
    powerButton.addListener (this);
    powerButton.setComponentID ("onoff");
    powerButton.setClickingTogglesState (true);
    addAndMakeVisible (powerButton);

    updateColours();

    // Unit 0 gives the prefix "fx1_" and unit 1 gives "fx2_", so the knobs bind to names such as
    // "fx1_k1".
    const auto prefix = "fx" + juce::String (unitIndex + 1) + "_";
    for (int k = 1; k <= numPairs; ++k)
    {
        binder.bind (knobs[(size_t) k - 1], prefix + "k" + juce::String (k));
        binder.bind (optionButtons[(size_t) k - 1], prefix + "b" + juce::String (k));
    }
    binder.bind (mixSlider, prefix + "mix");
    binder.bind (powerButton, prefix + "on");
    binder.bind (typeMenu, prefix + "typ");

    // Only the menu's attachment brackets a type change in a gesture: that is how a choice in the
    // menu is told from a type that arrives with the rest of a state.
    if ((typeParameter = parameterState.getParameter (prefix + "typ")) != nullptr)
        typeParameter->addListener (this);

    setOpaque (true);
    // Caches the panel's drawing in an image, which is reused until this component is repainted.
    setBufferedToImage (true);

    // Brings enabled states and option captions in line with the power and type the controls hold
    // after binding.
    applyPowerState (powerButton.getToggleState());
}

KaTrivex_Fx_UnitPanel::~KaTrivex_Fx_UnitPanel()
{
    // Drops any queued refresh first, so handleAsyncUpdate cannot run on a panel being destroyed.
    cancelPendingUpdate();
    if (typeParameter != nullptr)
        typeParameter->removeListener (this);

    // Bindings are removed while the controls they refer to still exist.
    binder.unbindAll();
    typeValue.removeListener (this);

    // Detaching the look-and-feels leaves no control pointing at a look-and-feel member during
    // teardown.
    for (auto& knob : knobs)
        knob.setLookAndFeel (nullptr);
    for (auto& button : optionButtons)
        button.setLookAndFeel (nullptr);
    mixSlider.setLookAndFeel (nullptr);
    typeMenu.setLookAndFeel (nullptr);
    powerButton.setLookAndFeel (nullptr);
}

// Only gesture starts set the flag. The next handleAsyncUpdate clears it, not the end of the
// gesture.
void KaTrivex_Fx_UnitPanel::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (gestureIsStarting)
        typeChosenInMenu.store (true);
}

int KaTrivex_Fx_UnitPanel::displayModeFor (int type) const
{
    // HashMap's operator[] gives 0 for a missing key, which is type 0's mode, so contains is
    // checked first to return -1 instead.
    return displayModeByType.contains (type) ? displayModeByType[type] : -1;
}

void KaTrivex_Fx_UnitPanel::setPopup (KaFxLib_PopupSlider& knob, bool enabled)
{
    // Shows the popup both while dragging and on hover, parented to this panel, with a 2000 ms
    // hover timeout.
    knob.setPopupDisplayEnabled (enabled, enabled, this, 2000);
}

//==============================================================================
void KaTrivex_Fx_UnitPanel::applyPowerState (bool on)
{
    // Clamped so that a menu with no selection (ID 0, giving -1) reads row 0 of the caption table.
    const int type = juce::jlimit (0, KaFxLib_FxTypeInfo::numTypes - 1, typeMenu.getSelectedId() - 1);

    for (int i = 0; i < numPairs; ++i)
    {
        // Knobs follow the power state alone here; valueChanged also disables knobs whose caption
        // marks them unused.
        knobs[(size_t) i].setEnabled (on);

        auto& button = optionButtons[(size_t) i];
        // The caption table holds four entries per type, so type 2 and button 3 read entry 11.
        const auto& caption = typeInfo->buttonLabels[type * 4 + i];
        if (button.getButtonText() != caption)
            button.setButtonText (caption);
        // A button whose slot is unused for this type stays disabled even when the unit is on.
        button.setEnabled (caption != unused && on);
        button.repaint();
    }

    typeMenu.setEnabled (on);
    mixSlider.setEnabled (on);
}

void KaTrivex_Fx_UnitPanel::buttonClicked (juce::Button* button)
{
    if (button == &powerButton)
    {
        applyPowerState (powerButton.getToggleState());
        return;
    }

    // Only a button captioned "sync" feeds its knob's syncOn; under another type's caption the
    // same button does nothing here.
    for (int i = 0; i < numPairs; ++i)
        if (button == &optionButtons[(size_t) i] && button->getButtonText() == "sync")
            knobs[(size_t) i].syncOn = button->getToggleState();
}

void KaTrivex_Fx_UnitPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &typeMenu)
        return;

    // The type is kept for handleAsyncUpdate, which runs later on the message loop.
    currentType = typeMenu.getSelectedId() - 1;
    // Cancelling first merges several changes made before the next message loop pass into one
    // refresh, which uses the latest currentType.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KaTrivex_Fx_UnitPanel::valueChanged (juce::Value& value)
{
    if (!value.refersToSameSourceAs (typeValue))
        return;

    // Turns the ID text into a type index: "3" gives type 2, and a menu with no selection gives
    // -1, which returns below.
    const int type = typeValue.toString().getIntValue() - 1;

    // No such row in the caption table: keep the captions as they are.
    if (!isType (type))
        return;

    const bool on = powerButton.getToggleState();

    for (int i = 0; i < numPairs; ++i)
    {
        auto& knob = knobs[(size_t) i];
        const auto& caption = typeInfo->knobLabels[type * 4 + i];

        // This list is shorter than hasValuePopup's, so a "Mode" knob has its popup switched off
        // here.
        if (caption == "Time" || caption == "Ping" || caption == "Pong" || caption == "Vowel")
        {
            setPopup (knob, true);
            // displayModeFor gives -1 for any type outside the six mapped ones.
            knob.displayMode = displayModeFor (type);
        }
        else
        {
            setPopup (knob, false);
        }

        knob.setName (caption);
        // A knob is enabled only when its slot is used by this type and the unit is on.
        knob.setEnabled (caption != unused && on);
        knob.repaint();

        auto& button = optionButtons[(size_t) i];
        const auto& buttonCaption = typeInfo->buttonLabels[type * 4 + i];
        if (button.getButtonText() != buttonCaption)
            button.setButtonText (buttonCaption);
        button.setEnabled (buttonCaption != unused && on);
        button.repaint();
    }

    // There is one mix label per type, indexed by the type alone.
    mixSlider.setName (typeInfo->mixLabels[type]);
    mixSlider.repaint();
}

void KaTrivex_Fx_UnitPanel::handleAsyncUpdate()
{
    // Taking the flag also clears it, so one menu gesture triggers at most one recall.
    const bool chosenInMenu = typeChosenInMenu.exchange (false);
    const int type = currentType;

    // Does nothing until the editor links fxSlot, and nothing for an out-of-range type.
    if (fxSlot == nullptr || !isType (type))
        return;

    // Each type's stored row holds the knob values in entries 0–3, the option button states in 4–7
    // and the mix at mixIndex.
    const auto& stored = fxSlot->paramValues[(size_t) type];

    for (int i = 0; i < numPairs; ++i)
    {
        auto& knob = knobs[(size_t) i];
        auto& button = optionButtons[(size_t) i];

        // Re-read each time: a recalled "sync" button reaches the editor's listeners.
        if (chosenInMenu && !suppressRecall)
        {
            // Synchronous notifications pass the recalled value through the binding at once,
            // before the popup code below reads the buttons.
            knob.setValue ((double) stored[(size_t) i].load(), juce::sendNotificationSync);
            // A stored button value counts as on only when it is above 0.
            button.setToggleState (stored[(size_t) (4 + i)].load() > 0.0f, juce::sendNotificationSync);
        }

        if (hasValuePopup (typeInfo->knobLabels[type * 4 + i]))
        {
            setPopup (knob, true);
            // Unlike displayModeFor, an unmapped type leaves the knob's previous displayMode in
            // place here.
            if (displayModeByType.contains (type))
                knob.displayMode = displayModeByType[type];
            // Reads the toggle that may have just been recalled, so the knob's sync flag matches
            // the restored button.
            knob.syncOn = button.getToggleState();
        }
        else
        {
            setPopup (knob, false);
        }
    }

    if (chosenInMenu && !suppressRecall)
        mixSlider.setValue ((double) stored[KaFxLib_FxParamValStorage::mixIndex].load(), juce::sendNotificationSync);

    mixSlider.setName (typeInfo->mixLabels[type]);
}

//==============================================================================
void KaTrivex_Fx_UnitPanel::resized()
{
    // Areas are recomputed only when the size changed, but bounds are applied again on every call.
    updateLayout();

    for (size_t i = 0; i < (size_t) numPairs; ++i)
    {
        knobs[i].setBounds (knobAreas[i]);
        optionButtons[i].setBounds (buttonAreas[i]);
    }
    powerButton.setBounds (powerArea);
    typeMenu.setBounds (menuArea);
    mixSlider.setBounds (mixArea);
}

void KaTrivex_Fx_UnitPanel::updateLayout()
{
    const int W = getWidth(), H = getHeight();

    // The cache holds the size only: a Rectangle built from (W, H) sits at the origin, so only
    // width and height are compared.
    if (laidOutSize == juce::Rectangle<int> (W, H))
        return;

    laidOutSize = { W, H };
    panelArea = getLocalBounds();
    panelAreaF = panelArea.toFloat();

    const int mx = t (0.02f, W);
    const int usable = juce::jmax (W - 2 * mx, 0);
    const int top = t (0.08f, H);
    const int kw = juce::jmax (t (0.22f, usable), 0);
    const int kh = juce::jmax (t (0.25f, usable), 0);
    const int gap = juce::jmax (t (0.032f, usable), 1);
    // Centres the four-knob row. At width 400, usable is 384, knobs are 84 wide with gaps of 12,
    // so x0 is 14 and the row spans 14 to 386.
    const int x0 = mx + (int) ((float) (usable - 4 * kw - 3 * gap) * 0.5f);

    const int inset = t (0.01f, W);
    // Buttons sit one small gap below the knobs and are inset by `inset` on both sides of their
    // knob.
    const int by = top + kh + juce::jmax (t (0.032f, H), 1);
    const int bh = juce::jmax (t (0.118f, H), 0);
    const int bw = juce::jmax (kw - 2 * inset, 0);

    for (int i = 0; i < numPairs; ++i)
    {
        knobAreas[(size_t) i] = { x0 + i * (kw + gap), top, kw, kh };
        buttonAreas[(size_t) i] = { knobAreas[(size_t) i].getX() + inset, by, bw, bh };
    }

    const int side = t (0.04f, W);
    // The bottom row of power, menu and mix runs from below the buttons down to 94% of the height;
    // jmin and jmax make it zero-high instead of negative if the buttons reach past that point.
    const int rowTop = by + bh + juce::jmax (t (0.09f, H), 1);
    const int rowBottom = t (0.94f, H);
    const int ry = juce::jmin (rowTop, rowBottom);
    const int rh = juce::jmax (rowBottom - rowTop, 0);
    const int ch = juce::jmax (rh - 2, 0);
    const int g = juce::jmax (t (0.03f, W), 1);

    const int mw = juce::jmax (t (0.393f, juce::jmax (W - 2 * side, 0)), 0);
    // The menu starts after a square of side rh, which holds the power button, plus a gap.
    menuArea = { side + rh + g, ry + 1, mw, ch };

    const int mixLeft = menuArea.getX() + mw + g;
    const int mixRight = t (0.967f, W);
    // The mix runs from after the menu to 96.7% of the width, and is empty if the menu already
    // reaches past that.
    mixArea = { juce::jmin (mixLeft, mixRight), ry + 1, juce::jmax (mixRight - mixLeft, 0), ch };

    const int pm = juce::jmax (t (0.02f, H), 1);
    const int ps = juce::jmax (rh - 2 * pm, 0);
    // The power button is a square inset by pm inside the row's height.
    powerArea = { side + pm, ry + pm, ps, ps };

    grid.clear();
    const auto w = (float) W, h = (float) H;
    // The guide grid has 49 horizontal lines, one every 2% of the height, and 99 vertical lines,
    // one every 1% of the width, each kept 1 pixel off the edges.
    for (int i = 1; i <= 49; ++i)
    {
        const auto y = (float) i * 0.02f * h;
        grid.startNewSubPath (1.0f, y);
        grid.lineTo (w - 1.0f, y);
    }
    for (int i = 1; i <= 99; ++i)
    {
        const auto x = (float) i * 0.01f * w;
        grid.startNewSubPath (x, 1.0f);
        grid.lineTo (x, h - 1.0f);
    }
}

void KaTrivex_Fx_UnitPanel::paint (juce::Graphics& g)
{
    const auto base = getBaseColour();
    const auto shade = base.darker (0.3f);

    g.fillAll (themeColour[0]);
    g.setColour (shade.withAlpha ((juce::uint8) 0x19));
    g.fillRoundedRectangle (panelAreaF, 4.0f);
    g.setColour (shade.withAlpha ((juce::uint8) 0x2e));
    // Grid lines are 0.5% of the height wide but never under 0.3 px; a 300 px panel gets 1.5 px.
    g.strokePath (grid, juce::PathStrokeType (juce::jmax (0.005f * (float) getHeight(), 0.3f), juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (base.brighter (0.55f).withAlpha ((juce::uint8) 0x47));
    g.drawRoundedRectangle (panelAreaF, 4.0f, 2.0f);
}

void KaTrivex_Fx_UnitPanel::updateColours()
{
    // Every control colour here is derived from the base colour, each with its own alpha byte.
    const auto B = getBaseColour();
    const auto a = [] (juce::Colour c, int alpha)
    { return c.withAlpha ((juce::uint8) alpha); };

    // These bubble colours style the value popups that setPopup turns on.
    knobLookAndFeel.setColour (juce::BubbleComponent::backgroundColourId, a (B.darker (0.7f), 0xbf));
    knobLookAndFeel.setColour (juce::BubbleComponent::outlineColourId, a (B.brighter (0.5f), 0x59));
    knobLookAndFeel.setColour (juce::TooltipWindow::textColourId, a (B.brighter (0.8f), 0xb3));

    for (auto& knob : knobs)
    {
        knob.setColour (juce::Slider::thumbColourId, B.brighter (0.35f));
        knob.setColour (juce::Slider::textBoxOutlineColourId, a (B, 0x38));
        knob.setColour (juce::Slider::trackColourId, a (B.brighter (0.4f), 0x8c));
        knob.setColour (juce::Slider::textBoxTextColourId, a (B, 0x94));
        knob.setColour (juce::Slider::textBoxHighlightColourId, a (B, 0xb3));
    }

    for (auto& button : optionButtons)
    {
        button.setColour (juce::TextButton::buttonOnColourId, a (B.brighter (0.4f), 0x8c));
        button.setColour (juce::TextButton::buttonColourId, a (B, 0x3f));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff080808));
        button.setColour (juce::TextButton::textColourOffId, B.withAlpha (textOffAlpha));
    }

    powerButton.setColour (juce::TextButton::buttonOnColourId, a (B.brighter (0.3f), 0x99));
    powerButton.setColour (juce::TextButton::buttonColourId, a (B, 0x38));
    powerButton.setColour (juce::TextButton::textColourOnId, B);
    powerButton.setColour (juce::TextButton::textColourOffId, a (B, 0xb3));

    // A zero alpha byte makes the menu background fully transparent, so the panel shows through.
    typeMenu.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00161616));
    typeMenu.setColour (juce::ComboBox::textColourId, a (B.brighter (0.35f), 0xa6));
    typeMenu.setColour (juce::ComboBox::outlineColourId, a (B, 0x4c));

    menuLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, a (B.darker (0.6f), 0xcc));
    menuLookAndFeel.setColour (juce::PopupMenu::textColourId, a (B.brighter (0.9f), 0xb3));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xbb000000));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, a (B.brighter (0.6f), 0xcc));

    mixSlider.setColour (juce::Slider::backgroundColourId, a (B, 0x3f));
    mixSlider.setColour (juce::Slider::trackColourId, a (B.brighter (0.3f), 0x8c));
    mixSlider.setColour (juce::Slider::thumbColourId, a (B.brighter (0.3f), 0x8c));

    repaint();
}
