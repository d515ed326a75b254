/*
 * Hosts the plugin's main GUI and routes its events. It builds KaTrivex_GuiMain, wires the
 * modulation engines, envelope editors and effect slots to the processor, and handles button
 * clicks by component ID, the main and preset menus, window sizing and preset archives. Several
 * numbered timers share one callback: they copy the envelope editors' point trees into the
 * processor, release effect recall, clear the preset-busy flag, feed the meters, store the window
 * size and show a menu flag. Each step that replaces the processor's state stops the copy timer
 * first and restarts it afterwards.
 */
#include "gui/editor/KatrivexAudioProcessorEditor.h"

#include "gui/lookandfeel/KaLiveRegionCache.h"
#include "gui/modulation/KaModPresetMenu.h"
#include "processor/KatrivexAudioProcessor.h"

namespace
{
// One parameter that a randomise or a clear touches. minimum and maximum bound the result;
// fullRange rows are passed a range of 1.0 instead of the section's own; modDepth rows are skipped
// unless the modulation-depth option is on.
struct RandomRow
{
    juce::String id;
    bool fullRange = false;
    float minimum = 0.0f, maximum = 1.0f;
    bool modDepth = false;
};

// Plain row: uses the section's range, is never a depth row, and takes optional bounds.
RandomRow row (const juce::String& id, float minimum = 0.0f, float maximum = 1.0f) { return { id, false, minimum, maximum, false }; }
RandomRow full (const juce::String& id, float minimum = 0.0f, float maximum = 1.0f) { return { id, true, minimum, maximum, false }; }
// Depth rows always have bounds 0 to 1, apart from the one built inline in filter mode 0.
RandomRow depth (const juce::String& id) { return { id, false, 0.0f, 1.0f, true }; }

// The rows each filter mode's randomise and clear touch, in order; the rest of a page (switches,
// smoothing, the crossover's mix and level themselves) is left alone.
std::vector<RandomRow> filterRows (int mode)
{
    std::vector<RandomRow> rows;
    switch (mode)
    {
        // Five main rows, then five depth rows for each modulation suffix, 15 in all; the drive
        // depth is capped at 0.7 and is still counted as a depth row.
        case 0:
            rows = { row ("svf_mode"), row ("svf_drive", 0.0f, 0.5f), row ("svf_cf"), row ("svf_reso", 0.0f, 0.97f), row ("svf_offset") };
            for (const char* suffix : { "_mod1", "_mod2" })
            {
                rows.push_back (depth (juce::String ("svf_mode") + suffix));
                rows.push_back ({ juce::String ("svf_drive") + suffix, false, 0.0f, 0.7f, true });
                for (const char* id : { "svf_cf", "svf_reso", "svf_offset" })
                    rows.push_back (depth (juce::String (id) + suffix));
            }
            break;
        case 1:
            // Sixteen main rows, two of them full range, followed by eight depth rows.
            rows = { row ("reso_mode"), row ("reso_bp1"), row ("reso_bp2"), row ("reso_bp3"), row ("reso_reso", 0.0f, 0.97f), row ("reso_sprd"), row ("reso_lfo_dep"), row ("reso_envf_dep"), full ("reso_lfo_wave"), row ("reso_lfo_rate"), full ("reso_lfo_syncrate"), row ("reso_lfo_phase"), row ("reso_envf_atk"), row ("reso_envf_rel"), row ("reso_envf_gain"), row ("reso_drive_drive", 0.0f, 0.55f) };
            for (const char* suffix : { "_mod1", "_mod2" })
                for (const char* id : { "reso_reso", "reso_sprd", "reso_lfodep", "reso_envfdep" })
                    rows.push_back (depth (juce::String (id) + suffix));
            break;
        case 2:
            // For each band: drive, six depth rows, then width and pan with two depth rows each,
            // giving 13 per band and 39 in all.
            for (const juce::String band : { "xover_low_", "xover_mid_", "xover_high_" })
            {
                rows.push_back (row (band + "drive", 0.0f, 0.8f));
                for (const char* id : { "drive", "mix", "level" })
                    for (const char* suffix : { "_mod1", "_mod2" })
                        rows.push_back (depth (band + id + suffix));
                for (const char* id : { "width", "pan" })
                {
                    rows.push_back (row (band + id));
                    for (const char* suffix : { "_mod1", "_mod2" })
                        rows.push_back (depth (band + id + suffix));
                }
            }
            break;
        case 3:
            // The mix balance, then 13 rows for each of the two filters, giving 27 in all; slope
            // and type are full range.
            rows.push_back (row ("dual_route_mixbal"));
            for (const juce::String filter : { "dual_f1_", "dual_f2_" })
            {
                rows.push_back (full (filter + "slope"));
                rows.push_back (full (filter + "type", 0.0f, 0.8f));
                rows.push_back (row (filter + "reso", 0.1f, 0.93f));
                rows.push_back (row (filter + "drive", 0.0f, 0.6f));
                for (const char* id : { "cf", "offset", "pan" })
                    rows.push_back (row (filter + id));
                for (const char* id : { "cf", "offset", "pan" })
                    for (const char* suffix : { "_mod1", "_mod2" })
                        rows.push_back (depth (filter + id + suffix));
            }
            break;
        case 4:
            // Four main rows and four depth rows for each formant, giving 24 in all.
            for (const juce::String formant : { "vowel_v1_", "vowel_v2_", "vowel_v3_" })
            {
                rows.push_back (row (formant + "vowel"));
                rows.push_back (row (formant + "reso", 0.1f, 0.9f));
                rows.push_back (row (formant + "char"));
                rows.push_back (row (formant + "pan"));
                for (const char* id : { "vowel", "pan" })
                    for (const char* suffix : { "_mod1", "_mod2" })
                        rows.push_back (depth (formant + id + suffix));
            }
            break;
        // Any other mode yields an empty list, so randomise and clear then change nothing.
        default:
            break;
    }
    return rows;
}
} // namespace

KatrivexAudioProcessorEditor::KatrivexAudioProcessorEditor (KatrivexAudioProcessor& p)
    : KatrivexAudioProcessorEditor (p, nullptr)
{
}

// Delegates with the address of the given ports, so ownPorts stays empty.
KatrivexAudioProcessorEditor::KatrivexAudioProcessorEditor (KatrivexAudioProcessor& p, KaPlatformPorts givenPorts)
    : KatrivexAudioProcessorEditor (p, &givenPorts)
{
}

KatrivexAudioProcessorEditor::KatrivexAudioProcessorEditor (KatrivexAudioProcessor& p, const KaPlatformPorts* givenPorts)
    : juce::AudioProcessorEditor (p)
    , processor (p)
    , ownPorts (givenPorts == nullptr ? std::make_unique<KaJucePlatformPorts>() : nullptr)
    , ports (givenPorts != nullptr ? *givenPorts : ownPorts->getPorts())
{
    setShellPort (ports.shell);

    const char* ids[]{ "filt", "amp", "mod1", "mod2", "fx1", "fx2" };
    // Builds twelve IDs, where action 0 means randomise and 1 means clear, and section follows the
    // order of ids; "clr_mod2", for example, maps to {1, 3}.
    for (int action = 0; action < 2; ++action)
        for (int section = 0; section < 6; ++section)
            buttonActions.set ((action == 0 ? "rnd_" : "clr_") + juce::String (ids[section]), { action, section });

    // Registered rather than set directly: another instance's editor may be open too.
    defaultLookAndFeel = std::make_unique<KaCLAF_DefaultLookAndFeel> (mainLookAndFeel);
    // These colours are set on mainLookAndFeel, the object handed to the default look-and-feel
    // registration above.
    const std::pair<int, juce::uint32> colours[]{
        { juce::AlertWindow::backgroundColourId, 0xb0040404 },
        { juce::AlertWindow::textColourId, 0xbbffffff },
        { juce::AlertWindow::outlineColourId, 0x80ffffff },
        { juce::TextButton::buttonColourId, 0x0035e3c3 },
        { juce::TextButton::buttonOnColourId, 0x0035e3c3 },
        { juce::TextButton::textColourOffId, 0xbbffffff },
        { juce::TextButton::textColourOnId, 0x00e9fcf8 },
        { juce::PopupMenu::backgroundColourId, 0xbb000000 },
        { juce::PopupMenu::textColourId, 0xffaaaaaa },
        { juce::PopupMenu::highlightedTextColourId, 0xff010101 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff9f9f9f },
        { juce::BubbleComponent::backgroundColourId, 0xa0000000 },
        { juce::BubbleComponent::outlineColourId, 0x50ffffff },
    };
    for (const auto& [id, argb] : colours)
        mainLookAndFeel.setColour (id, juce::Colour (argb));

    guiMain = std::make_unique<KaTrivex_GuiMain> (processor, this, this, processor.baseColour.toString(), ports);
    addAndMakeVisible (*guiMain);

    auto* modPanel = guiMain->modPanel.get();
    // Without an engine there is no mod manager: the display values are skipped, and every
    // envelope editor is given a null engine below.
    auto* modManager = processor.engine != nullptr ? processor.engine->getModManager() : nullptr;
    if (modManager != nullptr)
    {
        for (int unit = 0; unit < KaTrivex_ModPanelMain::numSlots; ++unit)
        {
            // Engines 0 to 3 of each unit feed the panel's display values, engine 0 also gives the
            // unit's value, and engine 4 goes to that unit's envelope editor.
            for (int k = 0; k < 4; ++k)
                if (auto* engine = modManager->getEngine (unit, k))
                    KaTrivex_ModPanelMain::setEngineValue (modPanel, engine->displayValue, unit, k);
            if (auto* lfo = modManager->getEngine (unit, 0))
            {
                auto lfoValue = lfo->getDisplayValue();
                KaTrivex_ModPanelMain::setUnitValue (modPanel, lfoValue, unit);
            }
        }
    }
    for (int unit = 0; unit < KaTrivex_ModPanelMain::numSlots; ++unit)
        if (auto* envelopeEditor = getEnvelopeEditor (unit))
            envelopeEditor->setEngine (modManager != nullptr ? modManager->getEngine (unit, 4) : nullptr);
    // Gives the editors the processor's point trees and records the restore count that
    // copyPointTreesToProcessor checks.
    handEnvelopeTreesToEditors();

    mpenvRequest.referTo (processor.mpenvRandomRequest);
    // valueChanged reacts whenever the processor's envelope random request changes.
    mpenvRequest.addListener (this);

    KaTrivex_ModPanelMain::setPresetFolder (modPanel, 0, processor.presetLocationStepLfo);
    KaTrivex_ModPanelMain::setPresetFolder (modPanel, 1, processor.presetLocationStepSeq);
    KaTrivex_ModPanelMain::setPresetFolder (modPanel, 2, processor.presetLocationMpEnv);

    // Each effect unit panel is pointed at the engine's matching slot, and only when both exist.
    if (processor.engine != nullptr && guiMain->fxPanel != nullptr)
        for (int slot = 0; slot < 2; ++slot)
            if (auto* unitPanel = guiMain->fxPanel->getUnitPanel (slot))
                if (auto* fxSlot = processor.engine->getFxSlot (slot))
                    unitPanel->fxSlot = fxSlot;

    applyCornerResizer();

    addAndMakeVisible (tooltipBar);
    tooltipBar.setLookAndFeel (&tooltipLookAndFeel);
    tooltipBar.setJustificationType (juce::Justification::centredLeft);
    tooltipBar.setColour (juce::Label::backgroundColourId, juce::Colour (0x00ffffff));
    tooltipBar.setColour (juce::Label::textColourId, juce::Colour (0xafffffff));

    // The stored scale is limited to 0.4–8, so a stored 1.2 opens at 1.2 times the base size.
    const float scale = juce::jlimit (0.4f, 8.0f, processor.windowScale);
    setSize ((int) ((float) baseWidth * scale), (int) ((float) baseHeight * scale));

    // Opening is not a user's resize: nothing to store.
    stopTimer (storeSizeTimer);
    // setSize above has already called resized, which starts storeSizeTimer; that is why it is
    // stopped again just above.
    startTimer (copyPointsTimer, copyPointsMs);
    stopTimer (presetRecallTimer);
    // Effect recall stays suppressed until openRecallTimer fires and releaseEffectRecall runs.
    startTimer (openRecallTimer, openRecallMs);
    startTimer (meterTimer, meterMs);

    setOpaque (true);
    KaLiveRegionCache::install (*this);
}

KatrivexAudioProcessorEditor::~KatrivexAudioProcessorEditor()
{
    // Stops every timer whose ID lies from storeSizeTimer to meterTimer, which relies on those IDs
    // being consecutive.
    for (int id = storeSizeTimer; id <= meterTimer; ++id)
        stopTimer (id);

    if (guiMain != nullptr)
    {
        // Before the GUI goes, the processor receives the latest points, the base colour as a hex
        // string and the three preset folders.
        copyPointTreesToProcessor();
        processor.baseColour = juce::String::toHexString ((int) guiMain->getBaseColour().getARGB());
        auto* modPanel = guiMain->modPanel.get();
        processor.presetLocationStepLfo = KaTrivex_ModPanelMain::getPresetFolder (modPanel, 0);
        processor.presetLocationStepSeq = KaTrivex_ModPanelMain::getPresetFolder (modPanel, 1);
        processor.presetLocationMpEnv = KaTrivex_ModPanelMain::getPresetFolder (modPanel, 2);
    }

    defaultLookAndFeel.reset();
    mpenvRequest.removeListener (this);
    tooltipBar.setLookAndFeel (nullptr);
    guiMain.reset();
}

kaModulator_GuiCommon* KatrivexAudioProcessorEditor::getEnvelopeEditor (int unit) const
{
    if (guiMain == nullptr || guiMain->modPanel == nullptr)
        return nullptr;
    // Callers pass units from 0 to numSlots - 1; editor 4 of a unit panel matches the engine 4
    // that the constructor gives it.
    auto* holder = guiMain->modPanel->unitPanels[unit];
    return holder != nullptr ? holder->getEditor (4) : nullptr;
}

void KatrivexAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff000000)); }

void KatrivexAudioProcessorEditor::resized()
{
    const auto bounds = getLocalBounds();
    // The areas are recomputed only when the size changes, but the children are placed on every
    // call.
    if (bounds != laidOutSize)
    {
        laidOutSize = bounds;
        const int w = bounds.getWidth(), h = bounds.getHeight();
        const auto t = [] (float k, int x)
        { return (int) (k * (float) x); };
        mainArea = bounds;
        // Example with w = 1000 and h = 600: top = 578, bottom = 592, left = 11 and right = 618,
        // so the bar is 14 high and 607 wide.
        const int top = t (0.964f, h), bottom = t (0.988f, h), left = t (0.011f, w), right = t (0.618f, w);
        const int barHeight = juce::jmax (0, bottom - top), barWidth = juce::jmax (0, right - left);
        // The bar starts after two small gaps and a square the height of the bar: 11 + 4 + 14 + 8
        // = 37 in the example.
        const int x = juce::jmin (left, right) + juce::jmax (1, t (0.004f, w)) + barHeight + juce::jmax (1, t (0.008f, w));
        tooltipArea = { x, juce::jmin (top, bottom), barWidth, barHeight };
    }
    if (guiMain != nullptr)
        guiMain->setBounds (mainArea);
    tooltipBar.setBounds (tooltipArea);
    // Restarted on every resize, so the size is stored only once resizing has paused for
    // storeSizeDelayMs.
    startTimer (storeSizeTimer, storeSizeDelayMs);
}

void KatrivexAudioProcessorEditor::parentSizeChanged()
{
    // The constrainer fits the host's size at the fixed proportions and may come out a pixel
    // short of it, which leaves a strip of the host's window showing.
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    // The parent's whole area, expressed in the editor's own coordinates.
    const auto shown = getLocalArea (parent, parent->getLocalBounds());
    // Nothing changes while the editor already reaches the parent's right and bottom edges.
    if (shown.getRight() <= getWidth() && shown.getBottom() <= getHeight())
        return;
    const auto size = sizeCovering (shown.getRight(), shown.getBottom());
    setSize (size.x, size.y);
}

// Finds the smallest size at the fixed aspect ratio that covers width by height. With a ratio of
// 1.5, width 900 and height 605: h = 600 is too short, so h = 605 and w = roundToInt (907.5) =
// 908.
juce::Point<int> KatrivexAudioProcessorEditor::sizeCovering (int width, int height)
{
    // Rounded as juce::ComponentBoundsConstrainer rounds, so that it keeps the size.
    int w = width, h = juce::roundToInt (width / aspectRatio);
    if (h < height)
    {
        h = height;
        w = juce::roundToInt (height * aspectRatio);
    }
    // Beyond the limits it falls back to the preset maximum or minimum pair instead of the
    // computed size.
    if (w > maxWidth)
        return { maxWidth, maxHeight };
    if (w < minWidth)
        return { minWidth, minHeight };
    return { w, h };
}

void KatrivexAudioProcessorEditor::timerCallback (int timerId)
{
    switch (timerId)
    {
        case storeSizeTimer:
            // This timer and the one-shot ones below stop themselves; the copy and meter timers
            // keep repeating.
            stopTimer (storeSizeTimer);
            storeWindowSize();
            break;
        case copyPointsTimer:
            copyPointTreesToProcessor();
            break;
        case presetRecallTimer:
        // Both the preset-load timer and the open timer end effect-recall suppression.
        case openRecallTimer:
            stopTimer (timerId);
            releaseEffectRecall();
            break;
        case presetBusyTimer:
            stopTimer (presetBusyTimer);
            presetLoadBusy = false;
            break;
        case meterTimer:
            feedMeters();
            break;
        case modDepExpTimer:
            stopTimer (modDepExpTimer);
            if (guiMain != nullptr && guiMain->menuPanel != nullptr)
                guiMain->menuPanel->showModDepExpFlag();
            break;
        default:
            break;
    }
}

void KatrivexAudioProcessorEditor::applyCornerResizer()
{
    if (processor.resizeRightCorner)
    {
        setResizable (true, true);
        setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
        if (auto* sizeRules = getConstrainer())
            sizeRules->setFixedAspectRatio (aspectRatio);
    }
    else
    {
        setResizable (false, false);
    }
}

void KatrivexAudioProcessorEditor::storeWindowSize()
{
    if (!processor.resizeRightCorner)
        return;
    // Only the width is compared; the height is stored along with it.
    if (processor.windowSize.width != getWidth())
        processor.windowSize = { getWidth(), getHeight() };
    // The scale is width divided by baseWidth, so a window 1.5 times the base width stores 1.5.
    const float scale = (float) getWidth() / (float) baseWidth;
    if (scale != processor.windowScale)
        processor.windowScale = scale;
    // Settings are saved on each store, even when neither value changed.
    processor.saveSettings();
}

void KatrivexAudioProcessorEditor::copyPointTreesToProcessor()
{
    if (guiMain == nullptr)
        return;
    // A host restored a state since the editors last took the points: theirs are out of date.
    if (processor.getPointTreesRestored() != pointTreesSeen)
    {
        // Returns after refreshing the editors, so the points they held before are never written
        // over the restored ones.
        handEnvelopeTreesToEditors();
        return;
    }
    // Deep copies through the processor's lock: a host may be saving the state on another thread.
    for (int unit = 0; unit < KaTrivex_ModPanelMain::numSlots; ++unit)
        if (auto* envelopeEditor = getEnvelopeEditor (unit))
            processor.setModUnitState (unit, envelopeEditor->getState().createCopy());
}

void KatrivexAudioProcessorEditor::releaseEffectRecall()
{
    if (guiMain == nullptr || guiMain->fxPanel == nullptr)
        return;
    // Lets both effect unit panels recall settings again after a load.
    for (int slot = 0; slot < 2; ++slot)
        if (auto* unitPanel = guiMain->fxPanel->getUnitPanel (slot))
            unitPanel->suppressRecall = false;
}

void KatrivexAudioProcessorEditor::feedMeters()
{
    // The flag hands the snapshot back and forth; it is read once per tick.
    if (processor.meterSnapshotRequested.load (std::memory_order_acquire) || guiMain == nullptr)
        return;

    const int n = processor.meterSnapshotSamples;
    // Four channels are needed: channels 0–1 feed the input meter and channels 2–3 feed the output
    // meter.
    if (processor.meterSnapshot.getNumChannels() >= 4)
    {
        const auto feed = [&] (KaLevelMeterUnit& unit, int firstChannel)
        {
            unit.getLeftMeter().setSamples (processor.meterSnapshot.getChannelPointer ((size_t) firstChannel), n);
            unit.getRightMeter().setSamples (processor.meterSnapshot.getChannelPointer ((size_t) firstChannel + 1), n);
        };
        if (guiMain->inputPanel != nullptr)
            feed (guiMain->inputPanel->getMeterUnit(), 0);
        if (guiMain->outputPanel != nullptr)
            feed (guiMain->outputPanel->getMeterUnit(), 2);
    }
    processor.meterSnapshotRequested.store (true, std::memory_order_release);
}

void KatrivexAudioProcessorEditor::valueChanged (juce::Value&)
{
    // The code packs a unit and an action: 3, for example, means unit 3 / 2 = 1 and action 3 % 2 =
    // 1, and -1 means no request.
    const int code = mpenvRequest.toString().getIntValue();
    if (code == -1 || guiMain == nullptr || !juce::isPositiveAndBelow (code, 4))
        return;
    if (auto* envelopeEditor = getEnvelopeEditor (code / 2))
        envelopeEditor->randomiseOrReset (code % 2);
}

void KatrivexAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    const auto id = button->getComponentID();

    if (buttonActions.contains (id))
    {
        // The action and section come from the table built in the constructor.
        const auto [action, section] = buttonActions[id];
        switch (section)
        {
            case 0:
                randomizeFilterSection (action);
                break;
            case 1:
                randomizeAmpPan (action);
                break;
            case 2:
            case 3:
                // Sections 2 and 3 go to modulation slots 0 and 1, and sections 4 and 5 go to
                // effect slots 0 and 1.
                processor.randomizeModSlot (action, section - 2);
                break;
            case 4:
            case 5:
                processor.randomizeFxSlot (action, section - 4);
                break;
            default:
                break;
        }
    }
    else if (id == "save" || id == "saveas")
    {
        savePreset (id == "save" ? 0 : 1);
    }
    else if (id == "undo")
    {
        if (processor.undoManager.canUndo())
            processor.undoManager.undo();
    }
    else if (id == "redo")
    {
        if (processor.undoManager.canRedo())
            processor.undoManager.redo();
    }
    else if (id == "menu")
    {
        showMainMenu (*button);
    }
    else if (id == "preset")
    {
        showPresetList (*button);
    }
    else if (id == "preset_left" || id == "preset_right")
    {
        // Builds the next or previous preset entry from the last loaded path; only an index that
        // falls inside presetPaths is loaded.
        const int n = buildPresetMenu (id == "preset_right", arrowStart.from (processor.lastPresetFolder), presetFolderText());
        if (n >= 1 && n <= presetPaths.size())
            handleMenuResult (n);
    }
}

void KatrivexAudioProcessorEditor::randomizeFilterSection (int action)
{
    const auto* modeParameter = processor.parameterState->getParameter ("filt_mode");
    if (modeParameter == nullptr)
        return;
    // The normalised mode is scaled by 4.99 and truncated: 0 gives 0, 0.25 gives 1, 0.5 gives 2,
    // 0.75 gives 3 and 1.0 gives 4.
    const int mode = juce::jlimit (0, 4, (int) (modeParameter->getValue() * 4.99f));
    // Index 0 holds the filter section's range and index 1 the amp/pan range.
    const float range = processor.randomRanges[0];
    const bool withDepths = processor.rndOptModKnobs;

    for (const auto& r : filterRows (mode))
    {
        if (r.modDepth && !withDepths)
            continue;
        // IDs that the processor does not know are skipped without error.
        const int index = processor.paramIndexById.find (r.id);
        if (juce::isPositiveAndBelow (index, processor.paramIds.size()))
            processor.randomizeParameter (index, action, r.fullRange ? 1.0f : range, r.minimum, r.maximum);
    }
}

void KatrivexAudioProcessorEditor::randomizeAmpPan (int action)
{
    const float range = processor.randomRanges[1];
    const bool withDepths = processor.rndOptModKnobs;
    // Amp/pan rows never use full range; each is passed the section's range.
    for (const auto& r : { row ("filt_amp"), row ("filt_pan"), depth ("filt_amp_m1"), depth ("filt_amp_m2"), depth ("filt_pan_m1"), depth ("filt_pan_m2") })
    {
        if (r.modDepth && !withDepths)
            continue;
        const int index = processor.paramIndexById.find (r.id);
        if (juce::isPositiveAndBelow (index, processor.paramIds.size()))
            processor.randomizeParameter (index, action, range, r.minimum, r.maximum);
    }
}

void KatrivexAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // Only the first file counts, and only an archive, its extension written exactly so.
    if (files.isEmpty())
        return;
    // The dropped path is turned into a file first, and an empty file is ignored.
    const auto file = KaModPresetMenu::fileFromPath (files[0]);
    if (file != juce::File() && file.getFileExtension() == ".zip")
        loadPresetArchive (file);
}

//==============================================================================
// Main menu

juce::String KatrivexAudioProcessorEditor::presetFolderText() const { return processor.presetLocation.toString(); }

juce::PopupMenu KatrivexAudioProcessorEditor::buildMainMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&popupLookAndFeel);
    menu.addItem (saveId, "Save");
    menu.addItem (saveAsId, "Save as...");
    menu.addItem (copyId, "Copy to Clipboard");
    menu.addItem (pasteId, "Paste From Clipboard");
    menu.addSeparator();
    menu.addItem (initialiseId, "Initialize All Param Values");
    menu.addSeparator();
    menu.addItem (setFolderId, "Set Preset Folder Location");
    menu.addItem (openFolderId, "Open Preset Folder");
    menu.addSeparator();
    // The corner-resizer item is shown ticked while the processor's flag is set.
    menu.addItem (cornerResizerId, "Use Corner Resizer", true, processor.resizeRightCorner);

    juce::PopupMenu scales;
    scales.setLookAndFeel (&popupLookAndFeel);
    // Item k reads 50 + 10k percent, which matches chooseScale's 0.5 + 0.1k; k = 5 is 100%.
    for (int k = 0; k < numScales; ++k)
        scales.addItem (firstScaleId + k, juce::String (50 + 10 * k) + "%");
    menu.addSubMenu ("Resize", scales);
    menu.addSeparator();
    menu.addItem (resetSizeId, "Reset Window Size");
    menu.addSeparator();
    menu.addItem (homeId, "Visit RI-Revuziz");
    menu.addItem (manualId, "Go to Manual Page");
    menu.addItem (bugReportId, "Bug Report");
    menu.addSeparator();
    menu.addItem (aboutId, "About");
    return menu;
}

void KatrivexAudioProcessorEditor::showMainMenu (juce::Button& button)
{
    KaDialogPort::MenuPlacement placement;
    placement.target = &button;
    // The menu is at least 23% of the editor's width, with items 5% of its height tall.
    placement.minimumWidth = (int) ((float) getWidth() * 0.23f);
    placement.standardItemHeight = (int) ((float) getHeight() * 0.05f);
    placement.maximumColumns = 16;

    // The button is held by SafePointer because it may be gone when the asynchronous result
    // arrives; a result of 0 means the menu was dismissed.
    ports.dialogs.showMenu (buildMainMenu(), placement, [this, safeButton = juce::Component::SafePointer<juce::Button> (&button)] (int result)
                            {
                                if (result > 0)
                                    handleMenuResult (result);
                                if (safeButton != nullptr)
                                    safeButton->setState (juce::Button::buttonNormal); });
}

void KatrivexAudioProcessorEditor::showPresetList (juce::Button& button)
{
    const auto folder = presetFolderText();
    juce::PopupMenu menu;
    if (folder.isNotEmpty())
    {
        // A folder the user chose and later removed is reported as "Open Preset Folder" does.
        if (!KaModPresetMenu::readyFolder (folder, processor.defaultPresetFolder ("KA-Trivex")).isDirectory())
        {
            ports.dialogs.showMessage (juce::MessageBoxIconType::NoIcon, {}, KaModPresetMenu::folderNotFoundMessage, this);
            button.setState (juce::Button::buttonNormal);
            return;
        }
        // presetPaths is rebuilt on each opening, and menu item n loads presetPaths[n - 1].
        presetPaths.clear();
        menu.setLookAndFeel (&popupLookAndFeel);
        addFolderToMenu (menu, folder, processor.lastPresetFolder);
    }

    // A folder without archives or sub-folders gives no menu at all.
    if (menu.getNumItems() == 0)
    {
        button.setState (juce::Button::buttonNormal);
        return;
    }

    KaDialogPort::MenuPlacement placement;
    placement.target = &button;
    placement.minimumWidth = (int) ((float) getWidth() * 0.2f);
    placement.standardItemHeight = (int) ((float) getHeight() * 0.05f);
    placement.maximumColumns = 8;

    ports.dialogs.showMenu (std::move (menu), placement, [this, safeButton = juce::Component::SafePointer<juce::Button> (&button)] (int result)
                            {
                                if (result > 0)
                                {
                                    handleMenuResult (result);
                                    // Takes keyboard focus off every component after a preset is
                                    // picked.
                                    juce::Component::unfocusAllComponents();
                                }
                                if (safeButton != nullptr)
                                    safeButton->setState (juce::Button::buttonNormal); });
}

void KatrivexAudioProcessorEditor::handleMenuResult (int result)
{
    // Checked first, so preset item IDs take precedence over any fixed menu ID in the same range.
    if (result >= 1 && result <= presetPaths.size())
    {
        loadListedPreset (result);
        return;
    }

    // Submenu IDs map back to the scale index k that chooseScale expects.
    if (result >= firstScaleId && result < firstScaleId + numScales)
    {
        chooseScale (result - firstScaleId);
        return;
    }

    switch (result)
    {
        case saveId:
            savePreset (0);
            break;
        case saveAsId:
            savePreset (1);
            break;
        case copyId:
        {
            // The envelope editors' latest points, as a save takes them.
            copyPointTreesToProcessor();
            juce::String text;
            processor.copyStateToClipboard (text);
            ports.clipboard.copyText (text);
            break;
        }
        case pasteId:
            pasteFromClipboard();
            break;
        case initialiseId:
            initialiseAllParameters();
            break;
        case setFolderId:
            choosePresetFolder();
            break;
        case openFolderId:
            openPresetFolder();
            break;
        case cornerResizerId:
            toggleCornerResizer();
            break;
        case resetSizeId:
            // Keeps the window's position and sets the processor's default size.
            setBounds (getX(), getY(), processor.defaultWindowSize.width, processor.defaultWindowSize.height);
            break;
        case homeId:
            homeLink.triggerClick();
            break;
        case manualId:
            manualLink.triggerClick();
            break;
        case bugReportId:
            contactLink.triggerClick();
            break;
        case aboutId:
            ports.dialogs.showMessage (juce::MessageBoxIconType::NoIcon, {}, aboutText, this);
            break;
        default:
            break;
    }
}

void KatrivexAudioProcessorEditor::loadListedPreset (int result)
{
    // A previous load is still settling.
    if (presetLoadBusy)
        return;

    presetLoadBusy = true;
    // Recall stays off until presetRecallTimer, started in loadPresetArchive, calls
    // releaseEffectRecall.
    if (guiMain != nullptr && guiMain->fxPanel != nullptr)
        for (int slot = 0; slot < 2; ++slot)
            if (auto* unitPanel = guiMain->fxPanel->getUnitPanel (slot))
                unitPanel->suppressRecall = true;
    // loadPresetArchive restarts copying once the new state has been handed to the editors.
    stopTimer (copyPointsTimer);
    // Menu results count from 1, so the path index is result - 1.
    loadPresetArchive (KaModPresetMenu::fileFromPath (presetPaths[result - 1]));
}

void KatrivexAudioProcessorEditor::initialiseAllParameters()
{
    // Copying is paused while defaults are written and restarted at the end.
    stopTimer (copyPointsTimer);

    const bool inputLock = processor.inputLocked, outputLock = processor.outputLocked;
    for (int i = 0; i < processor.paramIds.size(); ++i)
    {
        // While a lock is on, these fixed indices keep their values.
        if ((inputLock && (i == 589 || i == 590)) || (outputLock && i >= 591 && i <= 594))
            continue;
        if (const auto* parameter = processor.parameterState->getParameter (processor.paramIds[i]))
            processor.setParameterByIndex (i, parameter->getDefaultValue());
    }

    processor.presetName = "init*";
    // Clears the last preset path, which savePreset reads to choose between overwriting a file and
    // asking for a new name.
    processor.lastPresetFolder = {};
    startTimer (copyPointsTimer, copyPointsMs);
}

void KatrivexAudioProcessorEditor::pasteFromClipboard()
{
    // As a load does: the editors' points must not be copied back over the pasted ones.
    stopTimer (copyPointsTimer);
    if (processor.pasteStateFromClipboard (ports.clipboard.readText()))
        handEnvelopeTreesToEditors();
    startTimer (copyPointsTimer, copyPointsMs);
}

void KatrivexAudioProcessorEditor::choosePresetFolder()
{
    const auto current = KaModPresetMenu::fileFromPath (presetFolderText());
    ports.dialogs.chooseFolder ("Select Preset Folder of KA-Trivex", current.getParentDirectory(), this, [this] (const juce::File& chosen)
                                {
                                    // An empty file means the chooser was cancelled, and the
                                    // folder is then left as it was.
                                    if (chosen == juce::File())
                                        return;
                                    processor.presetLocation = chosen.getFullPathName();
                                    processor.saveSettings(); });
}

void KatrivexAudioProcessorEditor::openPresetFolder()
{
    const auto text = presetFolderText();
    if (text.isEmpty())
        return;

    KaModPresetMenu::openFolder (ports, text, processor.defaultPresetFolder ("KA-Trivex"), this, juce::MessageBoxIconType::NoIcon);
}

void KatrivexAudioProcessorEditor::toggleCornerResizer()
{
    processor.resizeRightCorner = !processor.resizeRightCorner;
    processor.saveSettings();
    applyCornerResizer();
}

void KatrivexAudioProcessorEditor::chooseScale (int k)
{
    // k = 0 gives 0.5 and k = 5 gives 1.0.
    const float scale = (float) k * 0.1f + 0.5f;
    // setBounds triggers resized, which starts storeSizeTimer; the scale is also stored directly
    // here.
    setBounds (getX(), getY(), (int) ((float) baseWidth * scale), (int) ((float) baseHeight * scale));
    if (scale != processor.windowScale)
    {
        processor.windowScale = scale;
        processor.saveSettings();
    }
}

void KatrivexAudioProcessorEditor::handEnvelopeTreesToEditors()
{
    // Records the restore count first, so copyPointTreesToProcessor resumes copying from these
    // trees.
    pointTreesSeen = processor.getPointTreesRestored();
    for (int unit = 0; unit < KaTrivex_ModPanelMain::numSlots; ++unit)
        if (auto* envelopeEditor = getEnvelopeEditor (unit))
            envelopeEditor->setState (processor.getModUnitState (unit));
}

//==============================================================================
// Preset archives

juce::String KatrivexAudioProcessorEditor::presetNameOf (const juce::String& entryName)
{
    // Drops only the last extension, so "Bass.kapreset" becomes "Bass"; a name with no dot is
    // returned whole.
    return entryName.upToLastOccurrenceOf (".", false, false);
}

std::pair<juce::File, juce::String> KatrivexAudioProcessorEditor::presetFilesFor (const juce::File& chosen)
{
    auto path = chosen.getFullPathName();
    // Examples: "Lead.zip" and "Lead.kapreset" both give archive "Lead.zip" with entry
    // "Lead.kapreset", while "Lead.v2" gives "Lead.v2.zip" with entry "Lead.v2.kapreset".
    if (chosen.getFileExtension() == ".zip")
        path = chosen.withFileExtension ({}).getFullPathName();
    juce::File document (path);
    if (!document.getFileExtension().equalsIgnoreCase (".kapreset"))
        document = juce::File (path + ".kapreset");
    return { document.withFileExtension (".zip"), document.getFileName() };
}

bool KatrivexAudioProcessorEditor::writePresetArchive (const juce::File& archive, const juce::String& entryName)
{
    // An empty target, a folder, or an empty entry name writes nothing.
    if (archive == juce::File() || archive.isDirectory() || entryName.isEmpty())
        return false;

    // Takes the editors' latest points so that the saved state includes them.
    copyPointTreesToProcessor();
    auto document = processor.saveStateToFile();
    document.setAttribute ("presetName", presetNameOf (entryName)); // the name it is saved under
    juce::MemoryOutputStream text;
    document.writeTo (text, juce::XmlElement::TextFormat()); // declaration, UTF-8, CR LF, 60 columns

    juce::ZipFile::Builder builder;
    // The ZIP builder takes ownership of the stream; the entry is written with compression level 1
    // and stamped with the current time.
    builder.addEntry (new juce::MemoryInputStream (text.getMemoryBlock(), true), 1, entryName, juce::Time::getCurrentTime());
    juce::MemoryOutputStream zipped;
    // Zipped fully in memory first, so nothing touches the disk if zipping fails.
    if (!builder.writeToStream (zipped, nullptr))
        return false;

    if (archive.getParentDirectory().createDirectory().failed())
        return false;

    // Written beside the archive and moved over it only once complete: a failed save keeps the
    // old one. A short write (a full disk) is no error to the stream, so the size is checked. The
    // hidden name is no "*.zip", so no preset list ever shows a leftover.
    const auto partial = archive.getParentDirectory().getNonexistentChildFile ("." + archive.getFileNameWithoutExtension() + "-saving", ".part", false);
    // When it is destroyed without overwriting, the temporary object deletes the partial file, so
    // each early return below removes it.
    juce::TemporaryFile temporary (archive, partial);
    {
        // The inner scope closes the stream before the size check and the move.
        juce::FileOutputStream out (temporary.getFile(), 16384);
        if (!out.openedOk() || !out.write (zipped.getData(), zipped.getDataSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    if (temporary.getFile().getSize() != (juce::int64) zipped.getDataSize())
        return false;
    // Returns whether the partial file replaced the archive.
    return temporary.overwriteTargetFileWithTemporary();
}

void KatrivexAudioProcessorEditor::savePreset (int mode)
{
    // Copying stops during the save; restartCopies runs in each completion callback, whether the
    // save succeeded or not.
    stopTimer (copyPointsTimer);
    copyPointTreesToProcessor();

    const auto restartCopies = [this]
    { startTimer (copyPointsTimer, copyPointsMs); };

    const auto current = KaModPresetMenu::fileFromPath (processor.lastPresetFolder);
    // A name is asked for on "Save as", or whenever there is no last preset path.
    if (mode == 1 || current == juce::File())
    {
        const auto startFolder = processor.presetSaveFolder.isNotEmpty() ? KaModPresetMenu::fileFromPath (processor.presetSaveFolder)
                                                                         : KaModPresetMenu::readyFolder (presetFolderText(), processor.defaultPresetFolder ("KA-Trivex"));

        // The entry's name comes from the chosen path, which only the naming step sees.
        auto entryName = std::make_shared<juce::String>();
        KaModPresetMenu::saveAsWith (
            ports.dialogs,
            this,
            startFolder,
            presetPatterns,
            [entryName] (const juce::File& chosen)
            {
            const auto [archive, entry] = presetFilesFor (chosen);
            *entryName = entry;
            return archive;
            },
            [this, entryName] (const juce::File& archive)
            { return writePresetArchive (archive, *entryName); },
            [this, entryName, restartCopies] (const juce::File& saved)
            {
            // An empty file means nothing was saved, and the folder, save folder and name are then
            // left as they were.
            if (saved != juce::File())
            {
                processor.lastPresetFolder = saved.getFullPathName();
                processor.presetSaveFolder = saved.getParentDirectory().getFullPathName();
                processor.presetName = presetNameOf (*entryName);
            }
            restartCopies();
        });
        return;
    }

    // Overwrites the archive beside the current path, with the entry named after that path.
    const auto archive = current.withFileExtension (".zip");
    const auto entryName = current.withFileExtension (".kapreset").getFileName();
    KaModPresetMenu::saveOverWith (
        ports.dialogs,
        this,
        archive,
        [this, entryName] (const juce::File& target)
        { return writePresetArchive (target, entryName); },
        [this, entryName, restartCopies] (const juce::File& saved)
        {
        if (saved != juce::File())
            processor.presetName = presetNameOf (entryName);
        restartCopies();
        });
}

std::unique_ptr<juce::XmlElement> KatrivexAudioProcessorEditor::readPresetArchive (const juce::File& archive)
{
    if (!archive.existsAsFile())
        return nullptr;

    juce::ZipFile zip (archive);
    if (zip.getNumEntries() == 0)
        return nullptr;

    // Only the first entry of the archive is read.
    const std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (0));
    if (entry == nullptr)
        return nullptr;
    return KatrivexAudioProcessor::parseCompleteDocument (entry->readEntireStreamAsString());
}

bool KatrivexAudioProcessorEditor::loadPresetArchive (const juce::File& file)
{
    const auto document = readPresetArchive (file);
    // The document is null when the archive could not be read, and the processor's readStateXml
    // decides whether anything was applied.
    const bool applied = processor.readStateXml (document.get());

    if (applied)
    {
        arrowStart.loaded();
        // This path is what the arrow buttons step from, and what a plain save overwrites.
        processor.lastPresetFolder = file.getFullPathName();
        handEnvelopeTreesToEditors();
    }
    else
    {
        arrowStart.failed (file.getFullPathName(), processor.lastPresetFolder);
        ports.dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {}, KaModPresetMenu::notReadMessage + file.getFileName(), this);
    }

    // These timers restart whether or not the load applied: copying resumes, recall is released,
    // the busy flag clears and the flag is shown, each after its own delay.
    startTimer (copyPointsTimer, copyPointsMs);
    startTimer (presetRecallTimer, presetRecallMs);
    startTimer (presetBusyTimer, presetBusyMs);
    startTimer (modDepExpTimer, modDepExpMs);
    return applied;
}
