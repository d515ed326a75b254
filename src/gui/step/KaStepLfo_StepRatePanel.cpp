/*
 * Builds the step LFO's per-step rate row from sixteen note-value menus and sixteen drag boxes,
 * and setRateMode shows one of the two sets according to rateMode. attachRates ties both sets to
 * parameters through one KaParamBinder. getState and setState copy the same controls to and from
 * the "steprate" tree, so setting a tree also writes the bound parameters. rotateRates and
 * showStepWindow work on a window of steps that wraps past the sixteenth, and the columns come
 * from KaStepRowLayout so they line up with the other step rows.
 */
#include "KaStepLfo_StepRatePanel.h"

#include <algorithm>
#include <cmath>

const juce::StringArray& KaStepLfo_StepRatePanel::getRateTexts()
{
    // Built once, on first use. Its order fixes each item's ID (position + 1), so its length must
    // stay equal to numRates.
    static const juce::StringArray texts{ "Slave", "1/64", "1/32T", "1/64D", "1/32", "1/16T", "1/32D", "1/16", "1/8T", "1/16D", "1/8", "1/4T", "1/8D", "1/4", "1/2T", "1/4D", "1/2", "1/1T", "1/2D", "1/1", "2/1T", "1/1D", "2/1", "4/1T", "2/1D", "4/1" };
    return texts;
}

KaStepLfo_StepRatePanel::KaStepLfo_StepRatePanel()
{
    buildDefaultState();

    for (auto& m : rateMenus)
    {
        addAndMakeVisible (m);
        m.setName ("Step Rate Menu");
        m.setLookAndFeel (&menuLookAndFeel);
        m.setEditableText (false);
        m.setJustificationType (juce::Justification::centredLeft);
        m.setScrollWheelEnabled (true);
        // IDs start at 1 because a ComboBox uses ID 0 for "nothing selected".
        for (int i = 0; i < numRates; ++i)
            m.addItem (getRateTexts()[i], i + 1);
    }

    for (auto& s : rateSliders)
    {
        addAndMakeVisible (s);
        s.setName ("stepratemode2");
        s.setLookAndFeel (&numberBoxLookAndFeel);
        s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        s.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        s.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, false);
        s.setMouseCursor (juce::MouseCursor::NoCursor);
        s.setVelocityBasedMode (true);
        // Dragging runs in velocity mode, and holding ctrl, alt or command swaps it to plain
        // dragging.
        s.setVelocityModeParameters (1.0, 1, 0.015, true, juce::ModifierKeys::ctrlAltCommandModifiers);
        s.setRange (0.0, 1.0);
        s.setValue (mode2Default, juce::dontSendNotification);
    }

    updateColours();
    setRateMode();
    setOpaque (true);
    setBufferedToImage (true);
}

KaStepLfo_StepRatePanel::~KaStepLfo_StepRatePanel()
{
    for (auto& m : rateMenus)
        m.setLookAndFeel (nullptr);
    // The attachments are destroyed here, while every menu and box still exists. The box
    // look-and-feel is cleared only after them.
    binder.reset();
    for (auto& s : rateSliders)
        s.setLookAndFeel (nullptr);
}

void KaStepLfo_StepRatePanel::attachRates (juce::AudioProcessorValueTreeState& parameterState, const juce::String& mode1PrefixId, const juce::String& mode2PrefixId)
{
    // The old attachments go before new ones are made, so no control is bound twice. Step k uses
    // the ID prefix + k, with k counted from 1.
    binder.reset();
    binder = std::make_unique<KaParamBinder> (parameterState);
    for (int i = 0; i < numSteps; ++i)
    {
        binder->bind (rateMenus[(size_t) i], mode1PrefixId + juce::String (i + 1));
        binder->bind (rateSliders[(size_t) i], mode2PrefixId + juce::String (i + 1));
    }
}

void KaStepLfo_StepRatePanel::buildDefaultState()
{
    juce::ValueTree tree (treeType);
    for (int k = 1; k <= numSteps; ++k)
    {
        tree.setProperty (mode1Prefix + juce::String (k), (double) mode1Default, nullptr);
        tree.setProperty (mode2Prefix + juce::String (k), (double) mode2Default, nullptr);
    }
    stateTree = tree;
}

void KaStepLfo_StepRatePanel::setRateMode()
{
    for (int i = 0; i < numSteps; ++i)
    {
        // Any rateMode other than 0 or 1 hides both sets.
        rateMenus[(size_t) i].setVisible (rateMode == 0);
        rateSliders[(size_t) i].setVisible (rateMode == 1);
    }
}

void KaStepLfo_StepRatePanel::rotateRates (int direction, int start, int size)
{
    if (size < 0)
        return;
    // The window is at most 16 steps long and starts in 0..15, so start + j stays below 31 and
    // fits the scratch arrays.
    start = juce::jlimit (0, numSteps - 1, start);
    size = juce::jmin (size, numSteps - 1);

    for (int j = 0; j <= size; ++j)
    {
        // Steps wrap, but the copies sit unwrapped at start + j so that one std::rotate covers the
        // window. For example, start 14 and size 3 read steps 14, 15, 0 and 1 into slots 14..17.
        const int p = (start + j) % numSteps;
        scratchValues[(size_t) (start + j)] = (float) rateSliders[(size_t) p].getValue();
        scratchIds[(size_t) (start + j)] = rateMenus[(size_t) p].getSelectedId();
    }

    const int n = size + 1;
    // With r = 1 the last value comes first ([a b c d] becomes [d a b c]). Direction 0 gives r = n
    // - 1, which moves the first value last ([b c d a]). With size 0, r is 0 and nothing moves.
    const int r = (direction != 0 ? 1 : juce::jmax (size, 1)) % n;
    std::rotate (scratchValues.begin() + start, scratchValues.begin() + start + (n - r), scratchValues.begin() + start + n);
    std::rotate (scratchIds.begin() + start, scratchIds.begin() + start + (n - r), scratchIds.begin() + start + n);

    for (int j = 0; j <= size; ++j)
    {
        const int p = (start + j) % numSteps;
        // Synchronous notification lets the attachments write each moved value to its parameter at
        // once.
        rateSliders[(size_t) p].setValue ((double) scratchValues[(size_t) (start + j)], juce::sendNotificationSync);
        rateMenus[(size_t) p].setSelectedId (scratchIds[(size_t) (start + j)], juce::sendNotificationSync);
    }
}

void KaStepLfo_StepRatePanel::showStepWindow (int start, int size)
{
    start = juce::jlimit (0, numSteps - 1, start);
    // Unlike rotateRates, a negative size is taken as 0 here, so one step stays lit.
    size = juce::jlimit (0, numSteps - 1, size);

    for (int i = 0; i < numSteps; ++i)
    {
        rateMenus[(size_t) i].setAlpha (0.25f);
        rateSliders[(size_t) i].setAlpha (0.25f);
    }
    for (int j = 0; j <= size; ++j)
    {
        const int p = (start + j) % numSteps;
        rateMenus[(size_t) p].setAlpha (1.0f);
        rateSliders[(size_t) p].setAlpha (1.0f);
    }
}

juce::ValueTree& KaStepLfo_StepRatePanel::getState()
{
    // A tree that was never set, or was set invalid, is rebuilt with defaults before being filled.
    if (!stateTree.isValid())
        buildDefaultState();

    for (int k = 1; k <= numSteps; ++k)
    {
        // Menus store their selected ID and boxes their value. k is 1-based in the key and 0-based
        // in the arrays.
        stateTree.setProperty (mode1Prefix + juce::String (k), rateMenus[(size_t) (k - 1)].getSelectedId(), nullptr);
        stateTree.setProperty (mode2Prefix + juce::String (k), rateSliders[(size_t) (k - 1)].getValue(), nullptr);
    }
    return stateTree;
}

void KaStepLfo_StepRatePanel::setState (const juce::ValueTree& tree)
{
    // ValueTree assignment shares the tree, so later getState calls write into the caller's tree.
    stateTree = tree;
    if (!stateTree.isValid())
        return;

    for (int k = 1; k <= numSteps; ++k)
    {
        // An ID the selector does not hold would clear it, and the attachment would then write
        // the parameter's minimum: treat it as missing instead.
        const double id = (double) stateTree.getProperty (mode1Prefix + juce::String (k), (double) mode1Default);
        // Fractions are truncated after the range test: 26.9 selects 26, while 27 or 0.5 selects
        // the default 1.
        const int selected = std::isfinite (id) && id >= 1.0 && id < (double) (numRates + 1) ? (int) id : (int) mode1Default;
        rateMenus[(size_t) (k - 1)].setSelectedId (selected, juce::sendNotificationSync);

        const double value = (double) stateTree.getProperty (mode2Prefix + juce::String (k), (double) mode2Default);
        // The box value is not clamped here; setValue limits it to the slider's range.
        rateSliders[(size_t) (k - 1)].setValue (std::isfinite (value) ? value : (double) mode2Default, juce::sendNotificationSync);
    }
}

void KaStepLfo_StepRatePanel::paint (juce::Graphics& g)
{
    // The panel is opaque, so each paint must fill its whole area.
    g.fillAll (themeColour[0]);
}

void KaStepLfo_StepRatePanel::resized()
{
    updateLayout();
    for (int i = 0; i < numSteps; ++i)
    {
        rateMenus[(size_t) i].setBounds (stepRects[(size_t) i]);
        rateSliders[(size_t) i].setBounds (stepRects[(size_t) i]);
    }
}

void KaStepLfo_StepRatePanel::updateLayout()
{
    layoutBounds = { 0, 0, getWidth(), getHeight() };
    layoutBoundsF = layoutBounds.toFloat();
    stepRects = KaStepRowLayout::compute (getWidth(), getHeight());
}

void KaStepLfo_StepRatePanel::updateColours()
{
    const auto base = getBaseColour();
    for (auto& m : rateMenus)
    {
        m.setColour (juce::ComboBox::backgroundColourId, themeColour[0]);
        m.setColour (juce::ComboBox::textColourId, base.brighter (0.5f));
        m.setColour (juce::ComboBox::outlineColourId, base.withAlpha ((juce::uint8) 0x59));
    }
    for (auto& s : rateSliders)
    {
        s.setColour (juce::Slider::backgroundColourId, themeColour[0]);
        s.setColour (juce::Slider::textBoxOutlineColourId, base.withAlpha ((juce::uint8) 0x59));
        s.setColour (juce::Slider::textBoxTextColourId, base.brighter (0.5f));
    }
    menuLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, base.darker (0.5f));
    menuLookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colour (0xff080808));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, base.brighter (0.15f));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff080808));
    repaint();
}
