/*
 * Runs the modulation section. The constructor puts Value listeners on the hidden sliders of the
 * slot selector and both type selectors, so every change goes through valueChanged into one
 * handleAsyncUpdate. That update picks the shown slot, tells each holder which editor to show, and
 * calls resized so only that slot's controls are visible. A 1000 ms timer resyncs the shown type
 * selector and records which slot last changed each preset folder. The static folder getter and
 * setter take a panel pointer that may be null, and use this record to read and hand out folders
 * for both slots.
 */
#include "KaTrivex_ModPanelMain.h"

#include "gui/lookandfeel/KaLiveRegionCache.h"

namespace
{
// Scales x by k and truncates toward zero; t (0.02f, 300) gives 6.
int t (float k, int x) { return (int) (k * (float) x); }
} // namespace

KaTrivex_ModPanelMain::KaTrivex_ModPanelMain (juce::AudioProcessorValueTreeState& parameterState, KaPlatformPorts platformPorts)
    : smoothBinder (parameterState)
{
    addAndMakeVisible (unitSelector);
    unitSelector.attachParameter (parameterState, "mod_modunit");
    // Read before any listener is added, so resized has a slot even before the first asynchronous
    // update.
    currentSlot = unitSelector.getCurrentIndex();

    // slotValue shares the selector's hidden slider value, so a parameter change or a click on
    // MOD1 or MOD2 reaches valueChanged.
    slotValue.referTo (unitSelector.getCtrlSlider().getValueObject());
    slotValue.addListener (this);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        addAndMakeVisible (typeSelectors[(size_t) slot]);
        typeValues[(size_t) slot].referTo (typeSelectors[(size_t) slot].getCtrlSlider().getValueObject());
        typeValues[(size_t) slot].addListener (this);
    }

    typeSelectors[0].attachParameter (parameterState, "m1_typ");
    typeSelectors[1].attachParameter (parameterState, "m2_typ");

    for (auto& knob : smoothKnobs)
        setupSmoothKnob (knob, "Smth", "Smooth  :  sets the smoothness of modulation signal output");

    // Binds slot 0's knob to "m1_smth" and slot 1's to "m2_smth".
    for (int slot = 0; slot < numSlots; ++slot)
        smoothBinder.bind (smoothKnobs[(size_t) slot], "m" + juce::String (slot + 1) + "_smth");

    // The OwnedArray owns each holder, and its index equals the slot number, which holder ()
    // relies on.
    for (int slot = 0; slot < numSlots; ++slot)
        addAndMakeVisible (unitPanels.add (new KaTrivex_ModUnitPanel (parameterState, slot, platformPorts)));

    // Snapshots every slot's starting folder of each kind, so noteFolderChanges only reacts to
    // later changes.
    for (size_t kind = 0; kind < knownFolders.size(); ++kind)
        for (int slot = 0; slot < numSlots; ++slot)
            knownFolders[kind][(size_t) slot] = unitPanels[slot]->getPresetFolder ((int) kind);

    setOpaque (true);
    KaLiveRegionCache::install (*this);
    // Drops any update queued during construction and queues a fresh one, so the first
    // handleAsyncUpdate sets the holders' editors and the visibility.
    cancelPendingUpdate();
    triggerAsyncUpdate();
    startTimer (checkIntervalMs);
}

KaTrivex_ModPanelMain::~KaTrivex_ModPanelMain()
{
    // Stops the timer and any queued update first, so neither callback runs while members are torn
    // down.
    stopTimer();
    cancelPendingUpdate();

    slotValue.removeListener (this);
    for (auto& value : typeValues)
        value.removeListener (this);

    // Unbinds the smoothing knobs and drops their pointer to the panel's look-and-feel object.
    smoothBinder.unbindAll();
    for (auto& knob : smoothKnobs)
        knob.setLookAndFeel (nullptr);

    // Deletes the holders from last to first; the OwnedArray owns them.
    while (!unitPanels.isEmpty())
        unitPanels.removeLast();
}

// OwnedArray's operator[] is range-checked, so any unit outside 0..size-1 gives null, which every
// caller tests for.
KaTrivex_ModUnitPanel* KaTrivex_ModPanelMain::holder (int unit) const
{
    return unitPanels[unit];
}

// Static so callers can pass a null panel, which does nothing; an out-of-range unit also does
// nothing.
void KaTrivex_ModPanelMain::setEngineValue (KaTrivex_ModPanelMain* panel, juce::Value& value, int unit, int index)
{
    if (panel == nullptr)
        return;
    if (auto* unitPanel = panel->holder (unit))
        unitPanel->connectEngineValue (value, index);
}

void KaTrivex_ModPanelMain::setUnitValue (KaTrivex_ModPanelMain* panel, juce::Value& value, int unit)
{
    if (panel == nullptr)
        return;
    if (auto* unitPanel = panel->holder (unit))
        unitPanel->connectLfoValue (value);
}

// A null panel does nothing. Any kind is passed to every holder, and a holder ignores kinds
// outside 0..2.
void KaTrivex_ModPanelMain::setPresetFolder (KaTrivex_ModPanelMain* panel, int kind, juce::String folder)
{
    if (panel == nullptr)
        return;

    for (int unit = 0; unit < panel->unitPanels.size(); ++unit)
        if (auto* unitPanel = panel->holder (unit))
            unitPanel->setPresetFolder (kind, folder);

    // Handed in alike: neither slot has changed it since.
    if (juce::isPositiveAndBelow (kind, numFolderKinds))
    {
        for (int unit = 0; unit < numSlots; ++unit)
            if (auto* unitPanel = panel->holder (unit))
                panel->knownFolders[(size_t) kind][(size_t) unit] = unitPanel->getPresetFolder (kind);
        // Slot 0 becomes the slot getPresetFolder reads from until an editor changes the folder
        // again.
        panel->folderChangedLastIn[(size_t) kind] = 0;
    }
}

void KaTrivex_ModPanelMain::noteFolderChanges()
{
    for (size_t kind = 0; kind < knownFolders.size(); ++kind)
    {
        for (int unit = 0; unit < numSlots; ++unit)
        {
            auto* unitPanel = holder (unit);
            if (unitPanel == nullptr)
                continue;

            const auto folder = unitPanel->getPresetFolder ((int) kind);
            // If both slots changed the same kind between checks, slot 1 is recorded, because it
            // is compared last.
            if (folder != knownFolders[kind][(size_t) unit])
            {
                knownFolders[kind][(size_t) unit] = folder;
                folderChangedLastIn[kind] = unit;
            }
        }
    }
}

juce::String KaTrivex_ModPanelMain::getPresetFolder (KaTrivex_ModPanelMain* panel, int kind)
{
    if (panel == nullptr || !juce::isPositiveAndBelow (kind, numFolderKinds))
        return {};

    // Checks first, so a folder chosen since the last timer tick counts. For example, if slot 1
    // changed kind 2, folderChangedLastIn[2] is 1 and slot 1's folder is returned.
    panel->noteFolderChanges();
    const int unit = panel->folderChangedLastIn[(size_t) kind];
    if (auto* unitPanel = panel->holder (unit))
        return unitPanel->getPresetFolder (kind);
    // Falls back to slot 0 when the recorded slot has no holder.
    if (auto* first = panel->holder (0))
        return first->getPresetFolder (kind);
    return {};
}

std::vector<const KaParamBinder*> KaTrivex_ModPanelMain::getBinders() const
{
    // Four binders, in this order: slot selector, type selector of slot 0, type selector of slot
    // 1, smoothing.
    return { unitSelector.getBinder(), typeSelectors[0].getBinder(), typeSelectors[1].getBinder(), &smoothBinder };
}

std::vector<const KaParamBinder*> KaTrivex_ModPanelMain::getAllBinders() const
{
    auto binders = getBinders();
    // Appends the binders of each holder's editors, in slot order, after the section's own.
    for (auto* unitPanel : unitPanels)
        for (auto* binder : unitPanel->getBinders())
            binders.push_back (binder);
    return binders;
}

void KaTrivex_ModPanelMain::setupSmoothKnob (juce::Slider& knob, const juce::String& name, const juce::String& tooltip)
{
    addAndMakeVisible (knob);
    knob.setLookAndFeel (&numbBoxLookAndFeel);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // The arc runs from 1.3π to 2.7π, a sweep of 1.4π centred on 2π, which is the top.
    knob.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, false);
    knob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    knob.setName (name);
    knob.setTooltip (tooltip);
    // Alpha byte 00 makes the background and outline colours fully transparent.
    knob.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00aaaaaa));
    // The number text follows the base colour; updateColours sets it again with the same
    // brightening.
    knob.setColour (juce::Slider::textBoxTextColourId, getBaseColour().brighter (0.2f));
}

void KaTrivex_ModPanelMain::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);
    g.setColour (themeColour[0]);

    // Each backing strip runs from its area's left edge to 35% of the width. With width 400, right
    // is 140, so an area at x 8 gets a strip 132 pixels wide; an area starting past 140 gets zero
    // width.
    const int right = t (0.35f, getWidth());
    for (const auto& area : { areas.smooth, areas.type })
    {
        const int left = juce::jmin (area.getX(), right);
        g.fillRoundedRectangle (juce::Rectangle<int> (left, area.getY(), juce::jmax (0, right - left), area.getHeight()).toFloat(), 4.0f);
    }
}

void KaTrivex_ModPanelMain::updateLayout()
{
    const int w = getWidth(), h = getHeight();
    const juce::Rectangle<int> local (0, 0, w, h);

    // Returns early when the size is unchanged, so the areas are only recomputed on a real resize;
    // resized still reapplies visibility and bounds.
    if (panelArea == local)
        return;

    panelArea = local;
    panelAreaF = local.toFloat();

    // Example with w = 500, h = 300: m is 6, selector {6, 6, 50, 84}, unit {61, 6, 433, 288}, type
    // {6, 96, 52, 156}, smooth {6, 262, 52, 32}, smoothKnob {11, 267, 42, 22}.
    const int m = t (0.02f, h);
    const int innerHeight = juce::jmax (0, h - 2 * m);
    const int selectorWidth = juce::jmax (0, t (0.1f, w));
    const int selectorHeight = juce::jmax (0, t (0.28f, h));
    areas.selector = { m, m, selectorWidth, selectorHeight };

    // The unit area starts right of the selector with a gap of at least 1 px; jmin keeps its x
    // within w - m, and jmax keeps its width non-negative.
    const int xR = m + selectorWidth + juce::jmax (1, t (0.01f, w));
    areas.unit = { juce::jmin (xR, w - m), m, juce::jmax (0, w - m - xR), innerHeight };

    const int typeY = m + selectorHeight + juce::jmax (1, m);
    // The type column ends at least 1 px left of the unit area.
    const int typeRight = areas.unit.getX() - juce::jmax (1, t (0.006f, w));
    areas.type = { juce::jmin (m, typeRight), typeY, juce::jmax (0, typeRight - m), juce::jmax (0, t (0.52f, h)) };

    // The smoothing strip runs from below the type column to the inner bottom; if y3 passes the
    // bottom, the strip collapses to zero height.
    const int y3 = areas.type.getBottom() + juce::jmax (1, t (0.035f, h));
    const int bottom = m + innerHeight;
    areas.smooth = { areas.type.getX(), juce::jmin (y3, bottom), areas.type.getWidth(), juce::jmax (0, bottom - y3) };

    const int p = juce::jmax (1, t (0.018f, h));
    areas.smoothKnob = { areas.smooth.getX() + p, areas.smooth.getY() + p, juce::jmax (0, areas.smooth.getWidth() - 2 * p), juce::jmax (0, areas.smooth.getHeight() - 2 * p) };
}

void KaTrivex_ModPanelMain::resized()
{
    updateLayout();
    unitSelector.setBounds (areas.selector);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto* unitPanel = holder (slot);
        if (unitPanel == nullptr)
            continue;

        // Both slots get bounds, but only the current slot's selector, holder and knob are visible
        // and enabled, so the hidden ones take no clicks.
        const bool shown = slot == currentSlot;
        auto& typeSelector = typeSelectors[(size_t) slot];
        auto& knob = smoothKnobs[(size_t) slot];

        for (juce::Component* part : { (juce::Component*) &typeSelector, (juce::Component*) unitPanel, (juce::Component*) &knob })
        {
            part->setVisible (shown);
            part->setEnabled (shown);
        }

        // Inset by one pixel at the top and bottom of the type area.
        typeSelector.setBounds (areas.type.getX(), areas.type.getY() + 1, areas.type.getWidth(), juce::jmax (0, areas.type.getHeight() - 2));
        unitPanel->setBounds (areas.unit);
        knob.setBounds (areas.smoothKnob);
    }
}

void KaTrivex_ModPanelMain::timerCallback()
{
    // Only the shown slot's type selector is checked; the clamp keeps the index in 0..1.
    typeSelectors[(size_t) juce::jlimit (0, numSlots - 1, currentSlot)].syncButtons();
    noteFolderChanges();
}

void KaTrivex_ModPanelMain::valueChanged (juce::Value&)
{
    // Several changes in a row make one update.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KaTrivex_ModPanelMain::handleAsyncUpdate()
{
    // Clamped to 0..1 in case the selector reports an index outside the slots.
    currentSlot = juce::jlimit (0, numSlots - 1, unitSelector.getCurrentIndex());

    // Both holders follow their type, so a slot changed while hidden is right when it is shown.
    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (auto* unitPanel = holder (slot))
        {
            // The clamp allows up to numEditors (5), which the holder treats as showing no editor;
            // for example, a type index of 7 becomes 5.
            unitPanel->setCurrentEditorIndex (juce::jlimit (0, KaTrivex_ModUnitPanel::numEditors, typeSelectors[(size_t) slot].getCurrentIndex()));
            unitPanel->resized();
        }
    }
    // Only these updates are counted; getNumHolderUpdates reads the count.
    ++numHolderUpdates;

    // Reapplies which slot's controls are visible now that currentSlot may have changed.
    resized();
}

void KaTrivex_ModPanelMain::updateColours()
{
    for (auto* unitPanel : unitPanels)
        if (unitPanel != nullptr)
            unitPanel->setBaseColour (getBaseColour());

    // The slot selector receives the colour through its themeColour entry, and its updateColours
    // then sets the buttons' lit text colour and repaints.
    unitSelector.themeColour[baseColourIndex] = getBaseColour();
    unitSelector.updateColours();

    for (int slot = 0; slot < numSlots; ++slot)
    {
        typeSelectors[(size_t) slot].setBaseColour (getBaseColour());
        // Uses the same brighter (0.2f) text colour that setupSmoothKnob gave at construction.
        smoothKnobs[(size_t) slot].setColour (juce::Slider::textBoxTextColourId, getBaseColour().brighter (0.2f));
    }
}
