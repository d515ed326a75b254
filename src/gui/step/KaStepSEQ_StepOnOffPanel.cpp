/*
 * Runs 16 switches that take no mouse events of their own: the panel hit-tests presses and drags
 * and calls triggerClick, so every toggle still goes through the button and its parameter binding.
 * A "steponoff" tree mirrors the switches: getState writes their states into it and setState reads
 * them back. setWindow fades the switches outside the window, and rotateStates copies the window
 * into a scratch array, rotates it there and writes it back with notification.
 */
#include "KaStepSEQ_StepOnOffPanel.h"

KaStepSEQ_StepOnOffPanel::KaStepSEQ_StepOnOffPanel()
{
    buildDefaultState();
    for (auto& s : switches)
    {
        s.setName ("Step OnOff");
        addAndMakeVisible (s);
        s.setButtonText ("");
        s.setLookAndFeel (&onOffLookAndFeel);
        // Presses pass through to the panel, so one drag across several switches reaches a single
        // mouseDrag.
        s.setInterceptsMouseClicks (false, false);
        s.setClickingTogglesState (true);
    }
    updateColours();
    setOpaque (true);
}

KaStepSEQ_StepOnOffPanel::~KaStepSEQ_StepOnOffPanel()
{
    // The attachments are released while the switches still have their look and feel.
    binder.reset();
    for (auto& s : switches)
        s.setLookAndFeel (nullptr);
}

void KaStepSEQ_StepOnOffPanel::attachButtons (juce::AudioProcessorValueTreeState& parameterState, const juce::String& idPrefix)
{
    // The old attachments are released before the new binder binds the same switches.
    binder.reset();
    binder = std::make_unique<KaParamBinder> (parameterState);
    for (int i = 0; i < numSteps; ++i)
        binder->bind (switches[(size_t) i], idPrefix + juce::String (i + 1));
}

void KaStepSEQ_StepOnOffPanel::setWindow (int start, int size)
{
    start = juce::jlimit (0, numSteps - 1, start);
    size = juce::jlimit (0, numSteps - 1, size);

    for (auto& s : switches)
        if (s.getAlpha() != 0.25f)
            s.setAlpha (0.25f);

    // With start 14 and size 3, switches 14, 15, 0 and 1 return to full alpha.
    for (int j = 0; j <= size; ++j)
        switches[(size_t) ((start + j) % numSteps)].setAlpha (1.0f);
}

void KaStepSEQ_StepOnOffPanel::rotateStates (int direction, int start, int size)
{
    start = juce::jlimit (0, numSteps - 1, start);
    size = juce::jlimit (0, numSteps - 1, size);

    // Scratch is indexed start + j without wrapping; the largest index is 15 + 15 = 30, so the
    // window sits unbroken in the 64 entries.
    for (int j = 0; j <= size; ++j)
        scratch[(size_t) (start + j)] = switches[(size_t) ((start + j) % numSteps)].getToggleState();

    const int n = size + 1;
    // The three reversals rotate the window right by k. For [a, b, c, d], direction 1 gives k = 1
    // and [d, a, b, c]; direction 0 gives k = 3 and [b, c, d, a]. A window of size 0 gives k = 0
    // and does not change.
    const int k = (direction != 0 ? 1 : juce::jmax (size, 1)) % n;
    const auto first = scratch.begin() + start;
    std::reverse (first, first + n);
    std::reverse (first, first + k);
    std::reverse (first + k, first + n);

    for (int j = 0; j <= size; ++j)
        switches[(size_t) ((start + j) % numSteps)].setToggleState (scratch[(size_t) (start + j)], juce::sendNotification);
}

juce::ValueTree& KaStepSEQ_StepOnOffPanel::getState()
{
    // A tree made invalid, for example by setState with an invalid tree, is rebuilt before it is
    // filled.
    if (!state.isValid())
        buildDefaultState();

    for (int k = 1; k <= numSteps; ++k)
        state.setProperty (propertyPrefix + juce::String (k), switches[(size_t) (k - 1)].getToggleState() ? 1 : 0, nullptr);
    return state;
}

void KaStepSEQ_StepOnOffPanel::setState (const juce::ValueTree& tree)
{
    state = tree;
    if (!state.isValid())
        return;

    for (int k = 1; k <= numSteps; ++k)
    {
        // A missing property reads as defaultState 1, so the switch turns on.
        const bool on = (bool) state.getProperty (propertyPrefix + juce::String (k), defaultState);
        switches[(size_t) (k - 1)].setToggleState (on, juce::sendNotification);
    }
}

void KaStepSEQ_StepOnOffPanel::buildDefaultState()
{
    juce::ValueTree tree (stateType);
    for (int k = 1; k <= numSteps; ++k)
        tree.setProperty (propertyPrefix + juce::String (k), defaultState, nullptr);
    state = tree;
}

juce::TextButton* KaStepSEQ_StepOnOffPanel::switchAt (juce::Point<int> position)
{
    // The first switch whose bounds hold the point wins; a gap between switches gives null.
    for (auto& s : switches)
        if (s.getBounds().contains (position))
            return &s;
    return nullptr;
}

void KaStepSEQ_StepOnOffPanel::mouseDown (const juce::MouseEvent& e)
{
    // The pressed switch is remembered so that a drag staying inside it does not toggle it again.
    lastSwitch = switchAt (e.getPosition());
    if (lastSwitch != nullptr)
        lastSwitch->triggerClick();
}

void KaStepSEQ_StepOnOffPanel::mouseDrag (const juce::MouseEvent& e)
{
    auto* hit = switchAt (e.getPosition());
    if (hit != nullptr && hit != lastSwitch)
        hit->triggerClick();
    // This is stored even when it is null, so leaving the switches and coming back into the same
    // one toggles it again.
    lastSwitch = hit;
}

void KaStepSEQ_StepOnOffPanel::mouseUp (const juce::MouseEvent&)
{
    lastSwitch = nullptr;
}

void KaStepSEQ_StepOnOffPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);
}

void KaStepSEQ_StepOnOffPanel::resized()
{
    updateLayout();
    for (int i = 0; i < numSteps; ++i)
        switches[(size_t) i].setBounds (stepRects[(size_t) i]);
}

void KaStepSEQ_StepOnOffPanel::updateLayout()
{
    layoutBounds = { 0, 0, getWidth(), getHeight() };
    layoutBoundsF = layoutBounds.toFloat();
    stepRects = KaStepRowLayout::compute (getWidth(), getHeight());
}

void KaStepSEQ_StepOnOffPanel::updateColours()
{
    const auto base = getBaseColour();
    for (auto& s : switches)
    {
        // Every colour comes from the base colour: a brightened, nearly opaque colour when on and
        // faint alphas when off.
        s.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.1f).withAlpha ((juce::uint8) 0xf3));
        s.setColour (juce::TextButton::buttonColourId, base.withAlpha ((juce::uint8) 0x33));
        s.setColour (juce::TextButton::textColourOnId, base.brighter (0.5f));
        s.setColour (juce::TextButton::textColourOffId, base.withAlpha ((juce::uint8) 0x4c));
    }
    repaint();
}
