#include "gui/editor/KatrivexAudioProcessorEditor.h"

#include "processor/KatrivexAudioProcessor.h"

namespace
{
struct RandomRow
{
    juce::String id;
    bool fullRange = false;
    float minimum = 0.0f, maximum = 1.0f;
    bool modDepth = false;
};

RandomRow row (const juce::String& id, float minimum = 0.0f, float maximum = 1.0f) { return { id, false, minimum, maximum, false }; }
RandomRow full (const juce::String& id, float minimum = 0.0f, float maximum = 1.0f) { return { id, true, minimum, maximum, false }; }
RandomRow depth (const juce::String& id) { return { id, false, 0.0f, 1.0f, true }; }

// The rows each filter mode's randomise and clear touch, in order; the rest of a page (switches,
// smoothing, the crossover's mix and level themselves) is left alone.
std::vector<RandomRow> filterRows (int mode)
{
    std::vector<RandomRow> rows;
    switch (mode)
    {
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
            rows = { row ("reso_mode"), row ("reso_bp1"), row ("reso_bp2"), row ("reso_bp3"), row ("reso_reso", 0.0f, 0.97f), row ("reso_sprd"), row ("reso_lfo_dep"), row ("reso_envf_dep"), full ("reso_lfo_wave"), row ("reso_lfo_rate"), full ("reso_lfo_syncrate"), row ("reso_lfo_phase"), row ("reso_envf_atk"), row ("reso_envf_rel"), row ("reso_envf_gain"), row ("reso_drive_drive", 0.0f, 0.55f) };
            for (const char* suffix : { "_mod1", "_mod2" })
                for (const char* id : { "reso_reso", "reso_sprd", "reso_lfodep", "reso_envfdep" })
                    rows.push_back (depth (juce::String (id) + suffix));
            break;
        case 2:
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
        default:
            break;
    }
    return rows;
}
} // namespace

KatrivexAudioProcessorEditor::KatrivexAudioProcessorEditor (KatrivexAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processor (p)
{
    const char* ids[]{ "filt", "amp", "mod1", "mod2", "fx1", "fx2" };
    for (int action = 0; action < 2; ++action)
        for (int section = 0; section < 6; ++section)
            buttonActions.set ((action == 0 ? "rnd_" : "clr_") + juce::String (ids[section]), { action, section });

    // Registered rather than set directly: another instance's editor may be open too.
    defaultLookAndFeel = std::make_unique<KaCLAF_DefaultLookAndFeel> (mainLookAndFeel);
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

    guiMain = std::make_unique<KaTrivex_GuiMain> (processor, this, this, processor.baseColour.toString(), platformPorts.getPorts());
    addAndMakeVisible (*guiMain);

    auto* modPanel = guiMain->modPanel.get();
    auto* modManager = processor.engine != nullptr ? processor.engine->getModManager() : nullptr;
    if (modManager != nullptr)
    {
        for (int unit = 0; unit < KaTrivex_ModPanelMain::numSlots; ++unit)
        {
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
    for (int unit = 0; unit < KaTrivex_ModPanelMain::numSlots; ++unit)
        if (auto* envelopeEditor = getEnvelopeEditor (unit))
            envelopeEditor->setState (processor.getModUnitState (unit));

    mpenvRequest.referTo (processor.mpenvRandomRequest);
    mpenvRequest.addListener (this);

    KaTrivex_ModPanelMain::setPresetFolder (modPanel, 0, processor.presetLocationStepLfo);
    KaTrivex_ModPanelMain::setPresetFolder (modPanel, 1, processor.presetLocationStepSeq);
    KaTrivex_ModPanelMain::setPresetFolder (modPanel, 2, processor.presetLocationMpEnv);

    if (processor.engine != nullptr && guiMain->fxPanel != nullptr)
        for (int slot = 0; slot < 2; ++slot)
            if (auto* unitPanel = guiMain->fxPanel->getUnitPanel (slot))
                if (auto* fxSlot = processor.engine->getFxSlot (slot))
                    unitPanel->fxSlot = fxSlot;

    if (processor.resizeRightCorner)
    {
        setResizable (true, true);
        setResizeLimits ((int) ((float) baseWidth * 0.4f), (int) ((float) baseHeight * 0.4f), baseWidth * 8, baseHeight * 8);
        if (auto* sizeRules = getConstrainer())
            sizeRules->setFixedAspectRatio (aspectRatio);
    }
    else
    {
        setResizable (false, false);
    }

    addAndMakeVisible (tooltipBar);
    tooltipBar.setLookAndFeel (&tooltipLookAndFeel);
    tooltipBar.setJustificationType (juce::Justification::centredLeft);
    tooltipBar.setColour (juce::Label::backgroundColourId, juce::Colour (0x00ffffff));
    tooltipBar.setColour (juce::Label::textColourId, juce::Colour (0xafffffff));

    const float scale = juce::jlimit (0.4f, 8.0f, processor.windowScale);
    setSize ((int) ((float) baseWidth * scale), (int) ((float) baseHeight * scale));

    // Opening is not a user's resize: nothing to store.
    stopTimer (storeSizeTimer);
    startTimer (copyPointsTimer, copyPointsMs);
    stopTimer (presetRecallTimer);
    startTimer (openRecallTimer, openRecallMs);
    startTimer (meterTimer, meterMs);

    setOpaque (true);
    setBufferedToImage (true);
}

KatrivexAudioProcessorEditor::~KatrivexAudioProcessorEditor()
{
    for (int id = storeSizeTimer; id <= meterTimer; ++id)
        stopTimer (id);

    if (guiMain != nullptr)
    {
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
    auto* holder = guiMain->modPanel->unitPanels[unit];
    return holder != nullptr ? holder->getEditor (4) : nullptr;
}

void KatrivexAudioProcessorEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff000000)); }

void KatrivexAudioProcessorEditor::resized()
{
    const auto bounds = getLocalBounds();
    if (bounds != laidOutSize)
    {
        laidOutSize = bounds;
        const int w = bounds.getWidth(), h = bounds.getHeight();
        const auto t = [] (float k, int x)
        { return (int) (k * (float) x); };
        mainArea = bounds;
        const int top = t (0.964f, h), bottom = t (0.988f, h), left = t (0.011f, w), right = t (0.618f, w);
        const int barHeight = juce::jmax (0, bottom - top), barWidth = juce::jmax (0, right - left);
        const int x = juce::jmin (left, right) + juce::jmax (1, t (0.004f, w)) + barHeight + juce::jmax (1, t (0.008f, w));
        tooltipArea = { x, juce::jmin (top, bottom), barWidth, barHeight };
    }
    if (guiMain != nullptr)
        guiMain->setBounds (mainArea);
    tooltipBar.setBounds (tooltipArea);
    startTimer (storeSizeTimer, storeSizeDelayMs);
}

void KatrivexAudioProcessorEditor::timerCallback (int timerId)
{
    switch (timerId)
    {
        case storeSizeTimer:
            stopTimer (storeSizeTimer);
            storeWindowSize();
            break;
        case copyPointsTimer:
            copyPointTreesToProcessor();
            break;
        case presetRecallTimer:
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

void KatrivexAudioProcessorEditor::storeWindowSize()
{
    if (!processor.resizeRightCorner)
        return;
    if (processor.windowSize.width != getWidth())
        processor.windowSize = { getWidth(), getHeight() };
    const float scale = (float) getWidth() / (float) baseWidth;
    if (scale != processor.windowScale)
        processor.windowScale = scale;
    processor.saveSettings();
}

void KatrivexAudioProcessorEditor::copyPointTreesToProcessor()
{
    if (guiMain == nullptr)
        return;
    // Deep copies through the processor's lock: a host may be saving the state on another thread.
    for (int unit = 0; unit < KaTrivex_ModPanelMain::numSlots; ++unit)
        if (auto* envelopeEditor = getEnvelopeEditor (unit))
            processor.setModUnitState (unit, envelopeEditor->getState().createCopy());
}

void KatrivexAudioProcessorEditor::releaseEffectRecall()
{
    if (guiMain == nullptr || guiMain->fxPanel == nullptr)
        return;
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
    // "save", "saveas", "menu", "preset" and the arrows act once the preset code is in.
}

void KatrivexAudioProcessorEditor::randomizeFilterSection (int action)
{
    const auto* modeParameter = processor.parameterState->getParameter ("filt_mode");
    if (modeParameter == nullptr)
        return;
    const int mode = juce::jlimit (0, 4, (int) (modeParameter->getValue() * 4.99f));
    const float range = processor.randomRanges[0];
    const bool withDepths = processor.rndOptModKnobs;

    for (const auto& r : filterRows (mode))
    {
        if (r.modDepth && !withDepths)
            continue;
        const int index = processor.paramIndexById.find (r.id);
        if (juce::isPositiveAndBelow (index, processor.paramIds.size()))
            processor.randomizeParameter (index, action, r.fullRange ? 1.0f : range, r.minimum, r.maximum);
    }
}

void KatrivexAudioProcessorEditor::randomizeAmpPan (int action)
{
    const float range = processor.randomRanges[1];
    const bool withDepths = processor.rndOptModKnobs;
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
    // Only the first file counts, and only an archive; loading one arrives with the preset code.
    juce::ignoreUnused (files);
}
