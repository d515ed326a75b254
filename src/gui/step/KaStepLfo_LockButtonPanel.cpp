/*
 * Implements the lock row as 16 toggle buttons that never take mouse clicks themselves: the panel
 * hit-tests presses and drags with lockAt and fires triggerClick on the lock under the pointer.
 * Each toggle is bound to a parameter through the binder and reports to the editor's listener by
 * component ID. The "steplock" tree is only brought up to date when getState is called.
 * rotateLocks copies a window that may wrap past the last step into a scratch array twice the
 * row's length, so the window is one contiguous range there.
 */
#include "KaStepLfo_LockButtonPanel.h"

#include <algorithm>

const char* const KaStepLfo_LockButtonPanel::tooltipText = "Lock  :  turn on this,  step waveform of this step will be locked";

KaStepLfo_LockButtonPanel::KaStepLfo_LockButtonPanel()
{
    // The tree is built first so that getState has a valid tree even before any setState.
    buildDefaultState();
    for (auto& t : toggles)
    {
        t.setName ("Step Lock");
        addAndMakeVisible (t);
        t.setButtonText ("Lock");
        t.setLookAndFeel (&lockLookAndFeel);
        // The panel, not the buttons, receives the mouse, so a single drag can cross several
        // locks.
        t.setInterceptsMouseClicks (false, false);
        t.setClickingTogglesState (true);
        t.setTooltip (tooltipText);
    }
    updateColours();
    // This runs after updateColours and sets the off-text alpha to 0x4c instead of 0x54; the next
    // updateColours call sets it back to 0x54.
    for (auto& t : toggles)
        t.setColour (juce::TextButton::textColourOffId, getBaseColour().withAlpha ((juce::uint8) 0x4c));
    setOpaque (true);
}

KaStepLfo_LockButtonPanel::~KaStepLfo_LockButtonPanel()
{
    // Each toggle drops its look-and-feel pointer before the lockLookAndFeel member is destroyed.
    for (auto& t : toggles)
        t.setLookAndFeel (nullptr);
    // The attachments are released here, while every toggle they refer to still exists.
    binder.reset();
}

void KaStepLfo_LockButtonPanel::addLockListener (juce::Button::Listener* listener)
{
    // With a null listener the component IDs are not set either.
    if (listener == nullptr)
        return;

    for (int k = 0; k < numSteps; ++k)
    {
        auto& t = toggles[(size_t) k];
        t.setComponentID ("lock" + juce::String (k + 1));
        // Removing the listener first keeps a single registration per lock when this is called
        // again.
        t.removeListener (listener);
        t.addListener (listener);
    }
}

void KaStepLfo_LockButtonPanel::attachLocks (juce::AudioProcessorValueTreeState& parameterState, const juce::String& idPrefix)
{
    // The old attachments go before the new binder binds the same buttons again.
    binder.reset();
    binder = std::make_unique<KaParamBinder> (parameterState);
    for (int k = 0; k < numSteps; ++k)
        binder->bind (toggles[(size_t) k], idPrefix + juce::String (k + 1));
}

// Example: start 14 and size 3 light steps 14, 15, 0 and 1. Because size is limited to 15, the
// window never holds more than the 16 locks.
void KaStepLfo_LockButtonPanel::showStepWindow (int start, int size)
{
    start = juce::jlimit (0, numSteps - 1, start);
    size = juce::jlimit (0, numSteps - 1, size);

    for (auto& t : toggles)
        t.setAlpha (0.25f);
    for (int j = 0; j <= size; ++j)
        toggles[(size_t) ((start + j) % numSteps)].setAlpha (1.0f);
}

// The highest scratch index is 15 + 15 = 30, within the 32 entries. Example: start 14, size 2 and
// locks 14, 15, 0 holding a, b, c. Toward later, k = 1 and the rotate gives c, a, b, so lock 14
// becomes c, lock 15 becomes a and lock 0 becomes b. Toward earlier, k = size, which rotates one
// step the other way. With size 0, n is 1 and k is 0, so the lock keeps its value.
void KaStepLfo_LockButtonPanel::rotateLocks (bool towardLater, int start, int size)
{
    start = juce::jlimit (0, numSteps - 1, start);
    size = juce::jlimit (0, numSteps - 1, size);

    for (int j = 0; j <= size; ++j)
        scratch[(size_t) (start + j)] = toggles[(size_t) ((start + j) % numSteps)].getToggleState();

    const int n = size + 1;
    const int k = (towardLater ? 1 : juce::jmax (size, 1)) % n;
    const auto first = scratch.begin() + start;
    std::rotate (first, first + (n - k), first + n);

    for (int j = 0; j <= size; ++j)
        toggles[(size_t) ((start + j) % numSteps)].setToggleState (scratch[(size_t) (start + j)], juce::sendNotificationSync);
}

juce::ValueTree& KaStepLfo_LockButtonPanel::getState()
{
    // An invalid tree left by setState is replaced with defaults, which the loop then overwrites
    // with the current toggles.
    if (!lockTree.isValid())
        buildDefaultState();

    for (int k = 0; k < numSteps; ++k)
        lockTree.setProperty (propertyPrefix + juce::String (k + 1), toggles[(size_t) k].getToggleState(), nullptr);
    return lockTree;
}

void KaStepLfo_LockButtonPanel::setState (const juce::ValueTree& tree)
{
    // ValueTree assignment shares the caller's tree rather than copying it.
    lockTree = tree;
    if (!lockTree.isValid())
        return;

    for (int k = 0; k < numSteps; ++k)
    {
        // A missing key falls back to defaultLock (0), which reads as unlocked.
        const bool locked = (bool) lockTree.getProperty (propertyPrefix + juce::String (k + 1), defaultLock);
        toggles[(size_t) k].setToggleState (locked, juce::sendNotificationSync);
    }
}

void KaStepLfo_LockButtonPanel::buildDefaultState()
{
    juce::ValueTree tree (treeType);
    for (int k = 1; k <= numSteps; ++k)
        tree.setProperty (propertyPrefix + juce::String (k), (bool) defaultLock, nullptr);
    lockTree = tree;
}

juce::TextButton* KaStepLfo_LockButtonPanel::lockAt (juce::Point<int> position)
{
    // Toggle bounds are in this panel's coordinates, so the event position is tested as it is. The
    // first lock that matches wins.
    for (auto& t : toggles)
        if (t.getBounds().contains (position))
            return &t;
    return nullptr;
}

void KaStepLfo_LockButtonPanel::mouseDown (const juce::MouseEvent& e)
{
    currentToggle = lockAt (e.getPosition());
    if (currentToggle != nullptr)
        currentToggle->triggerClick();
}

void KaStepLfo_LockButtonPanel::mouseDrag (const juce::MouseEvent& e)
{
    auto* hit = lockAt (e.getPosition());
    // A lock toggles only when the pointer enters it from elsewhere. Passing over a gap sets
    // currentToggle to null, so coming back onto the same lock toggles it again.
    if (hit != nullptr && hit != currentToggle)
        hit->triggerClick();
    currentToggle = hit;
}

void KaStepLfo_LockButtonPanel::mouseUp (const juce::MouseEvent&)
{
    currentToggle = nullptr;
}

void KaStepLfo_LockButtonPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);
}

void KaStepLfo_LockButtonPanel::resized()
{
    // stepRects must be recomputed before the toggles are placed in them.
    updateLayout();
    for (int k = 0; k < numSteps; ++k)
        toggles[(size_t) k].setBounds (stepRects[(size_t) k]);
}

void KaStepLfo_LockButtonPanel::updateLayout()
{
    layoutBounds = { 0, 0, getWidth(), getHeight() };
    layoutBoundsF = layoutBounds.toFloat();
    stepRects = KaStepRowLayout::compute (getWidth(), getHeight());
}

void KaStepLfo_LockButtonPanel::updateColours()
{
    const auto base = getBaseColour();
    for (auto& t : toggles)
    {
        t.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.2f));
        t.setColour (juce::TextButton::buttonColourId, base.withAlpha (1.0f));
        t.setColour (juce::TextButton::textColourOnId, base.brighter (0.5f));
        t.setColour (juce::TextButton::textColourOffId, base.withAlpha ((juce::uint8) 0x54));
    }
}
