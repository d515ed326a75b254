/*
 * Builds the Reso filter page and keeps it laid out, coloured and in step with the Sync switch and
 * the routing mode. The constructor creates and styles each control. It binds the plain controls
 * through `binder`, while the mode selector and knob units attach their own parameters. resized
 * always runs updateLayout first, which derives every rectangle from the current size, and paint
 * reuses those rectangles for the separator, caption cells and routing text. Sync clicks swap the
 * rate box for the sync-rate menu. The selector's callback and a one-shot timer keep `shownMode`,
 * the routing text index, current.
 */
#include "KaTrivex_FilterMode_Reso.h"

namespace
{
/** The single-precision product k x, truncated toward zero. */
int trunc (float k, int x) noexcept { return (int) (k * (float) x); }

// Component ID given to the Sync button so buttonClicked can recognise it among any buttons it
// listens to.
const juce::String syncId = "lfosync";
} // namespace

// Out-of-range indices are clamped, so -1 returns the first text and 5 the last. The reference
// points into a function-local static array, so it stays valid after the call.
const juce::String& KaTrivex_FilterMode_Reso::getRoutingText (int index)
{
    static const juce::String texts[]{
        "LFO1(+) > BP1,  LFO1(+) > BP2,  LFO1(+) > BP3",
        "LFO1(+) > BP1,  LFO2(+/-) > BP2,  LFO1(-) > BP3",
        "LFO1(+) > BP1,  LFO1(-) > BP2,  LFO2(+/-) > BP3",
    };
    return texts[juce::jlimit (0, 2, index)];
}

KaTrivex_FilterMode_Reso::KaTrivex_FilterMode_Reso (juce::AudioProcessorValueTreeState& parameterState)
    : binder (parameterState)
{
    setupKnob (bandPass1, &knobLookAndFeel, "BP1", "BP1  :  sets the cutoff frequency of the bandpass filter unit1");
    setupKnob (bandPass2, &knobLookAndFeel, "BP2", "BP2  :  sets the cutoff frequency of the bandpass filter unit2");
    setupKnob (bandPass3, &knobLookAndFeel, "BP3", "BP3  :  sets the cutoff frequency of the bandpass filter unit3");
    binder.bind (bandPass1, "reso_bp1");
    binder.bind (bandPass2, "reso_bp2");
    binder.bind (bandPass3, "reso_bp3");

    addAndMakeVisible (modeSelector);
    // The callback is assigned before attachParameter, so any index the selector reports while
    // attaching already reaches showMode.
    modeSelector.onModeShown = [this] (int index)
    { showMode (index); };
    modeSelector.attachParameter (parameterState, "reso_mode");

    // One row per knob unit: the caption, the tooltip and the centred flag for the unit's
    // constructor, and three parameter IDs in the order main, mod1, mod2.
    struct UnitRow
    {
        const char* caption;
        const char* tooltip;
        bool centred;
        const char* ids[3];
    };
    // The row order fixes the knob unit indices (0 Reso, 1 Spread, 2 LFO, 3 EnvF), which
    // getKnobUnit and the knobUnitAreas placement both rely on. Only EnvF is built centred.
    static const UnitRow rows[]{
        { "Reso", "Reso  :  sets the resonance at th cutoff frequency", false, { "reso_reso", "reso_reso_mod1", "reso_reso_mod2" } },
        { "Spread", "Spread  :  sets the cutoff frequency of the bandpass filter unit2", false, { "reso_sprd", "reso_sprd_mod1", "reso_sprd_mod2" } },
        { "LFO", "LFO  :  sets the level of modulation from the lfo to bandpass cutoff freq", false, { "reso_lfo_dep", "reso_lfodep_mod1", "reso_lfodep_mod2" } },
        { "EnvF", "EnvF  :  sets the level of modulation from the envelope follower to bandpass cutoff freq", true, { "reso_envf_dep", "reso_envfdep_mod1", "reso_envfdep_mod2" } },
    };

    for (const auto& row : rows)
        knobUnits.add (new KaTrivex_KnobUnitWithModPanel (row.caption, row.tooltip, row.centred));

    // rows[i] is only valid because the units were created one per row just above, so both hold
    // four entries.
    for (int i = 0; i < knobUnits.size(); ++i)
    {
        addAndMakeVisible (knobUnits[i]);
        knobUnits[i]->attachParameters (parameterState, { rows[i].ids[0], rows[i].ids[1], rows[i].ids[2] });
    }

    // The order must match the captions array (lfoCaption, envfCaption, driveCaption), since texts
    // and labels are paired by index.
    const char* captionTexts[]{ "LFO", "EnvF", "Drive" };
    for (int i = 0; i < 3; ++i)
    {
        auto& caption = *captions[i];
        addAndMakeVisible (caption);
        caption.setLookAndFeel (&sectionLabelLookAndFeel);
        caption.setText (captionTexts[i], juce::dontSendNotification);
        caption.setJustificationType (juce::Justification::centred);
        caption.setEditable (false, false);
        caption.setColour (juce::Label::textColourId, juce::Colour (0xffbfbfbf));
        caption.setColour (juce::Label::backgroundColourId, juce::Colour (0xff707070));
    }

    setupMenu (waveMenu, "LFO Wave", "Waveform  :  sets the waveform of the lfo");
    setupMenu (syncRateMenu, "LFO Sync Rate", "Sync Speed  :  toggles the bpm sync state of the lfo speedd");

    // JUCE ComboBox item IDs must be non-zero, so the waveforms take IDs 1 to 8 in list order.
    // Reordering the list changes which entry a given ID selects.
    int itemId = 1;
    for (const auto* wave : { "Sin", "Tri", "Up", "Down", "Curve1", "Curve2", "Rect", "Rnd" })
        waveMenu.addItem (wave, itemId++);

    itemId = 1;
    // Twenty-seven sync rates with IDs 1 to 27 in list order. Inserting or moving an entry shifts
    // the ID of every entry after it.
    for (const auto* rate : { "1/64", "1/32T", "1/64D", "1/32", "1/16T", "1/32D", "1/16", "1/8T", "1/16D", "1/8", "1/4T", "1/8D", "1/4", "1/2T", "1/4D", "1/2", "1/1T", "1/2D", "1/1", "2/1T", "1/1D", "2/1", "4/1T", "2/1D", "4/1", "8/1", "16/1" })
        syncRateMenu.addItem (rate, itemId++);

    setupNumberBox (rateBox, "LFO Rate", "Rate  :  set the lfo speed");
    setupNumberBox (phaseBox, "Percent", "Phase  :  set the start points of lfo waveform");

    // No tooltip on purpose.
    addAndMakeVisible (syncButton);
    syncButton.setButtonText ("Sync");
    // The page listens to the button itself, in addition to the binding, so a change of sync state
    // can swap the rate controls in buttonClicked.
    syncButton.addListener (this);
    syncButton.setComponentID (syncId);
    syncButton.setLookAndFeel (&flatButtonLookAndFeel);
    syncButton.setClickingTogglesState (true);
    // Marking every edge as connected makes the look-and-feel draw the button without rounded
    // corners on any side.
    syncButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                  | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);

    setupNumberBox (attackBox, "Attack", "Attack  :   sets the attack time of the envelope follower");
    setupNumberBox (releaseBox, "Release", "Release  :   sets the release time of the envelope follower");
    setupNumberBox (gainBox, "Gain", "Gain  :  controls the gain level of the envelope follower output");
    // Named "Gain" as well, so it reads like the follower's gain.
    setupNumberBox (driveLevelBox, "Gain", "Level  :  control the drive level");

    driveSwitch.setLookAndFeel (&powerButtonLookAndFeel);
    driveSwitch.setTooltip ("Drive OnOff  :   switches drive process on/off");
    driveSwitch.setClickingTogglesState (true);
    addAndMakeVisible (driveSwitch);

    setupNumberBox (cutoffSmoothBox, "Cutoff Smooth", "Smooth  :   controls the cutoff change smoothness");

    // Sets the base-colour-dependent colours once here; updateColours calls it again whenever the
    // base colour changes.
    applyChildColours();

    binder.bind (rateBox, "reso_lfo_rate");
    binder.bind (phaseBox, "reso_lfo_phase");
    binder.bind (attackBox, "reso_envf_atk");
    binder.bind (releaseBox, "reso_envf_rel");
    binder.bind (gainBox, "reso_envf_gain");
    binder.bind (driveLevelBox, "reso_drive_drive");
    binder.bind (cutoffSmoothBox, "reso_cfsmooth");
    binder.bind (driveSwitch, "reso_drive_onoff");
    binder.bind (syncButton, "reso_lfo_sync");
    binder.bind (waveMenu, "reso_lfo_wave");
    binder.bind (syncRateMenu, "reso_lfo_syncrate");

    // The listener only reacts to later changes, so the initial visibility is set here. It runs
    // after the bindings, so the toggle state it reads is whatever they have set.
    showRateForSync();

    // Catches a mode the selector took while the page was still being built.
    startTimer (500);

    // paint fills the whole bounds with themeColour[2], which lets JUCE skip painting whatever
    // lies behind the page.
    setOpaque (true);
}

KaTrivex_FilterMode_Reso::~KaTrivex_FilterMode_Reso()
{
    // The timer is stopped and the selector's callback, which captures `this`, is cleared, so
    // neither can reach the page while its members are being destroyed.
    stopTimer();
    modeSelector.onModeShown = nullptr;
    syncButton.removeListener (this);
}

void KaTrivex_FilterMode_Reso::setupNumberBox (juce::Slider& box, const juce::String& name, const juce::String& tooltip)
{
    addAndMakeVisible (box);
    box.setLookAndFeel (&numberBoxLookAndFeel);
    box.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    box.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // The angles run from 1.3π to 2.7π clockwise from twelve o'clock, a 1.4π (252°) sweep centred
    // on the top. Passing false lets dragging carry on past the ends.
    box.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, false);
    box.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    box.setName (name);
    box.setTooltip (tooltip);
}

void KaTrivex_FilterMode_Reso::setupMenu (juce::ComboBox& menu, const juce::String& name, const juce::String& tooltip)
{
    addAndMakeVisible (menu);
    menu.setName (name);
    menu.setLookAndFeel (&menuLookAndFeel);
    menu.setEditableText (false);
    menu.setJustificationType (juce::Justification::centredLeft);
    // With the wheel enabled, scrolling over a closed menu steps through its items.
    menu.setScrollWheelEnabled (true);
    menu.setTooltip (tooltip);
}

void KaTrivex_FilterMode_Reso::applyChildColours()
{
    const auto base = getBaseColour();

    for (auto* knob : bandPassKnobs)
        knob->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));

    // Both fills of the Sync button are given zero alpha, so only the text colour, base-tinted
    // when on and grey when off, shows the state.
    syncButton.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.1f).withAlpha ((juce::uint8) 0x00));
    syncButton.setColour (juce::TextButton::textColourOnId, base.brighter (0.1f));
    syncButton.setColour (juce::TextButton::buttonColourId, base.withAlpha ((juce::uint8) 0x00));
    syncButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff757575));

    for (auto* menu : { &waveMenu, &syncRateMenu })
    {
        // Alpha 0x00 makes the closed menus' background transparent, so the panel colour shows
        // through.
        menu->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00202020));
        menu->setColour (juce::ComboBox::textColourId, base.brighter (0.2f));
        menu->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff606060));
    }

    // The three LFO boxes, the three follower boxes and the drive level box share one style; their
    // backgrounds and outlines are transparent and only the text takes the base colour.
    for (auto* box : { &rateBox, &phaseBox, &cutoffSmoothBox, &attackBox, &releaseBox, &gainBox, &driveLevelBox })
    {
        box->setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
        box->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00aaaaaa));
        box->setColour (juce::Slider::textBoxTextColourId, base.brighter (0.2f));
    }

    // The drive switch's text colour at 0xb3 alpha is about 70% opaque when off.
    driveSwitch.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.15f));
    driveSwitch.setColour (juce::TextButton::buttonColourId, themeColour[0]);
    driveSwitch.setColour (juce::TextButton::textColourOnId, base);
    driveSwitch.setColour (juce::TextButton::textColourOffId, base.withAlpha ((juce::uint8) 0xb3));
}

// Recolours the band-pass knobs, each knob unit and the mode selector, reruns applyChildColours,
// and then sets the popup colours on the shared menu look-and-feel.
void KaTrivex_FilterMode_Reso::updateColours()
{
    const auto base = getBaseColour();

    for (auto* knob : bandPassKnobs)
    {
        knob->setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
        knob->setColour (juce::Slider::textBoxOutlineColourId, base);
        knob->setColour (juce::Slider::thumbColourId, base);
    }

    for (auto* unit : knobUnits)
        unit->setBaseColour (base);

    modeSelector.setBaseColour (base);

    applyChildColours();

    // These popup colours live on menuLookAndFeel, so they apply to both menus' popups. Background
    // and highlight use alpha 0xcc (80%) and the text uses 0xb3 (70%).
    menuLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, base.darker (0.6f).withAlpha ((juce::uint8) 0xcc));
    menuLookAndFeel.setColour (juce::PopupMenu::textColourId, base.brighter (0.9f).withAlpha ((juce::uint8) 0xb3));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xbb000000));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, base.brighter (0.6f).withAlpha ((juce::uint8) 0xcc));

    repaint();
}

// The page's own binder always comes first. The selector's and the units' binders are added only
// when non-null, so the vector never holds a null pointer.
std::vector<const KaParamBinder*> KaTrivex_FilterMode_Reso::getBinders() const
{
    std::vector<const KaParamBinder*> all{ &binder };

    if (auto* b = modeSelector.getBinder())
        all.push_back (b);

    for (auto* unit : knobUnits)
        if (auto* b = unit->getBinder())
            all.push_back (b);

    return all;
}

void KaTrivex_FilterMode_Reso::showMode (int index)
{
    // Indices outside 0..2 and repeats of the shown index are ignored, so a repaint happens only
    // on a real change. With shownMode 1, index 1 or 3 does nothing and index 2 repaints.
    if (index < 0 || index > 2 || index == shownMode)
        return;

    shownMode = index;
    repaint();
}

void KaTrivex_FilterMode_Reso::showRateForSync()
{
    const bool synced = syncButton.getToggleState();
    rateBox.setVisible (!synced);
    syncRateMenu.setVisible (synced);
}

void KaTrivex_FilterMode_Reso::buttonClicked (juce::Button* button)
{
    // Also reached when the attachment sets the button (host, preset, undo).
    if (button != nullptr && button->getComponentID() == syncId)
        showRateForSync();
}

// One-shot: the timer stops before pulling the selector's current index. showMode drops the index
// if it is already shown, so the usual result is no repaint.
void KaTrivex_FilterMode_Reso::timerCallback()
{
    stopTimer();
    showMode (modeSelector.getCurrentIndex());
}

void KaTrivex_FilterMode_Reso::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[2]);

    g.setColour (themeColour[0]);
    g.strokePath (separator, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The caption font is 68% of the caption row height, for example 17 for a 25-pixel row.
    g.setFont (KaCLAF_Base::fontWithPointHeight ("Bold", (float) trunc (0.68f, captionRowHeight), juce::Font::bold));

    // Each label is paired with a rectangle computed in updateLayout: the three LFO cells, the
    // three follower cells and the drive level cell.
    const std::pair<const char*, juce::Rectangle<int>> cells[]{
        { "Wave", lfoCells[0] },
        { "Attack", envfCells[0] },
        { "Level", levelCell },
        { "Rate", lfoCells[1] },
        { "Release", envfCells[1] },
        { "Phase", lfoCells[2] },
        { "Gain", envfCells[2] },
    };

    g.setColour (getBaseColour().brighter (0.95f).withAlpha ((juce::uint8) 0x68));
    // All backgrounds are filled before any text is drawn, so no fill covers a label.
    for (const auto& cell : cells)
        g.fillRect (cell.second);

    g.setColour (themeColour[2].darker (0.17f));
    // The labels are kept to one line, and drawFittedText may squeeze them down to 30% of their
    // natural width before it starts shortening them.
    for (const auto& cell : cells)
        g.drawFittedText (cell.first, cell.second, juce::Justification::centred, 1, 0.3f);

    g.setColour (juce::Colour (0xffb0b0b0));
    // The routing font is 60% of the routing area's height, and the text is the one for shownMode.
    g.setFont (KaCLAF_Base::fontWithPointHeight ("Bold", (float) trunc (0.6f, routingTextArea.getHeight()), juce::Font::bold));
    g.drawFittedText (getRoutingText (shownMode), routingTextArea, juce::Justification::centred, 1, 0.3f);
}

void KaTrivex_FilterMode_Reso::resized()
{
    // Must come first: every setBounds below uses rectangles that updateLayout has just recomputed
    // for the current size.
    updateLayout();

    lfoCaption.setBounds (lfoCaptionArea);
    waveMenu.setBounds (lfoRow[0]);
    rateBox.setBounds (lfoRow[1]);
    // The rate box and the sync-rate menu share one cell, and showRateForSync keeps only one of
    // them visible.
    syncRateMenu.setBounds (lfoRow[1]);
    phaseBox.setBounds (lfoRow[2]);
    syncButton.setBounds (syncArea);
    envfCaption.setBounds (envfCaptionArea);

    for (int i = 0; i < 3; ++i)
        followerBoxes[i]->setBounds (envfRow[i]);

    driveCaption.setBounds (driveCaptionArea);
    driveLevelBox.setBounds (driveLevelArea);
    driveSwitch.setBounds (driveSwitchArea);

    for (int i = 0; i < 3; ++i)
        bandPassKnobs[i]->setBounds (bandPassAreas[i]);

    modeSelector.setBounds (modeSelectorArea);

    // The loop is capped at four because knobUnitAreas has four entries.
    for (int i = 0; i < knobUnits.size() && i < 4; ++i)
        knobUnits[i]->setBounds (knobUnitAreas[i]);

    cutoffSmoothBox.setBounds (cutoffSmoothArea);
}

// Derives every rectangle from the width and height. Any length that could go negative is clamped
// to 0, giving empty rectangles on tiny sizes, and most gaps are kept to at least 1 pixel.
void KaTrivex_FilterMode_Reso::updateLayout()
{
    const auto W = getWidth(), H = getHeight();
    panelArea = { 0, 0, W, H };
    panelAreaF = panelArea.toFloat();

    // The top strip takes the height left over after 70% of it. For H 500, trunc gives 350, so T
    // is 150 and Hb is 350.
    const auto T = H - trunc (0.7f, H);
    const auto Hb = H - T;
    topArea = { 0, 0, W, T };
    bottomArea = { 0, T, W, Hb };

    separator.clear();
    separator.startNewSubPath (0.0f, (float) T);
    separator.lineTo ((float) W, (float) T);

    // Top strip: three captioned groups of cells (LFO, EnvF, Drive).
    const auto m = trunc (0.01f, W);
    const auto a = trunc (0.013f, W);
    const auto capW = juce::jmax (W - 2 * m - trunc (0.895f, W), 0);
    // For a non-negative T the 0.09 share is always the smaller, so capY is 9% of T. capH runs
    // from there to 43%: for T 150 that is 13 to 64, giving a capH of 51.
    const auto capY = juce::jmin (trunc (0.09f, T), trunc (0.43f, T));
    const auto capH = juce::jmax (trunc (0.43f, T) - trunc (0.09f, T), 0);

    // The LFO cell grid starts right of its caption and ends at 38% of the width, vertically from
    // 20% to 86% of T.
    const auto left = a + juce::jmax (m, 1) + capW, right = trunc (0.38f, W);
    const auto top = trunc (0.2f, T), bottom = trunc (0.86f, T);
    const auto gx = juce::jmin (left, right), gy = juce::jmin (top, bottom);
    const auto gw = juce::jmax (right - left, 0), gh = juce::jmax (bottom - top, 0);

    const auto cellW = trunc (0.31f, gw);
    const auto gap = juce::jmax (trunc (0.03f, gw), 1);
    // The caption row keeps what is left after 62% of gh, roughly 38%. The value rows start below
    // it after a further gap of 18% of gh.
    captionRowHeight = gh - trunc (0.62f, gh);
    const auto rowTop = gy + captionRowHeight + juce::jmax (trunc (0.18f, gh), 1);
    const auto rowY = juce::jmin (rowTop, gy + gh), rowH = juce::jmax (gy + gh - rowTop, 0);

    // Centres three cells and two gaps in gw. For gw 200, cells of 62 and gaps of 6 use 198
    // pixels, so x0 is gx + 1.
    const auto x0 = gx + trunc (0.5f, gw - 3 * cellW - 2 * gap);
    // The EnvF caption starts 1.8% of the width after the third LFO cell, and its cells start 1.6%
    // after that caption. The Drive group repeats the same steps after the EnvF cells.
    const auto envX = x0 + 2 * (cellW + gap) + cellW + trunc (0.018f, W);
    const auto e0 = envX + capW + trunc (0.016f, W);
    const auto drvX = e0 + 2 * (cellW + gap) + cellW + trunc (0.018f, W);
    const auto d0 = drvX + capW + trunc (0.016f, W);

    lfoCaptionArea = { a, capY, capW, capH };
    const auto inset = trunc (0.1f, capW), insetY = trunc (0.1f, capH);
    syncArea = { a + inset, capY + capH + trunc (0.15f, T), juce::jmax (capW - 2 * inset, 0), juce::jmax (capH - 2 * insetY, 0) };

    for (int i = 0; i < 3; ++i)
    {
        const auto lx = x0 + i * (cellW + gap), ex = e0 + i * (cellW + gap);
        lfoCells[i] = { lx, gy, cellW, captionRowHeight };
        lfoRow[i] = { lx, rowY, cellW, rowH };
        envfCells[i] = { ex, gy, cellW, captionRowHeight };
        envfRow[i] = { ex, rowY, cellW, rowH };
    }

    envfCaptionArea = { envX, capY, capW, capH };
    driveCaptionArea = { drvX, capY, capW, capH };
    levelCell = { d0, gy, cellW, captionRowHeight };
    driveLevelArea = { d0, rowY, cellW, rowH };
    // A square of side capH centred under the Drive caption's midpoint, with its centre at 72% of
    // T.
    driveSwitchArea = { drvX + capW / 2 - capH / 2, trunc (0.72f, T) - capH / 2, capH, capH };

    // Bottom area: band-pass row, mode selector and routing text in the centre, two units each side.
    const auto cX = trunc (0.295f, W), cW = juce::jmax (W - 2 * trunc (0.295f, W), 0);
    const auto cY = T + juce::jmax (trunc (0.07f, Hb), 1);
    // The band-pass row height is Hb less 24% and then a further 23%, about 53% of Hb, and never
    // below 0.
    const auto cH = juce::jmax (juce::jmax (Hb - 2 * trunc (0.12f, Hb), 0) - trunc (0.23f, Hb), 0);

    const auto bpW = trunc (0.31f, cW), bpGap = trunc (0.05f, cW);
    // Centres three band-pass knobs and two gaps within the central 41% of the width.
    const auto bx = cX + trunc (0.5f, cW - 3 * bpW - 2 * bpGap);
    for (int i = 0; i < 3; ++i)
        bandPassAreas[i] = { bx + i * (bpW + bpGap), cY, bpW, cH };

    const auto s = trunc (0.009f, W);
    modeSelectorArea = { cX + s, cY + cH + trunc (0.06f, cH), juce::jmax (cW - 2 * s, 0), trunc (0.196f, Hb) };

    // The routing text runs from just below the mode selector down to 98.3% of H. If those cross,
    // its y is clamped and its height becomes 0.
    const auto textTop = modeSelectorArea.getBottom() + juce::jmax (trunc (0.03f, Hb), 1), textBottom = trunc (0.983f, H);
    routingTextArea = { modeSelectorArea.getX(), juce::jmin (textTop, textBottom), modeSelectorArea.getWidth(), juce::jmax (textBottom - textTop, 0) };

    // A height fraction serves as the horizontal margin of the unit pairs.
    const auto u = trunc (0.09f, Hb);
    const auto leftW = juce::jmax (cX - 2 * u, 0);
    const auto unitW = trunc (0.48f, leftW), unitGap = juce::jmax (trunc (0.06f, leftW), 1);
    // Centres the two units and their gap inside leftW. The right pair reuses the same offset and
    // widths, placed after the third band-pass knob.
    const auto off = trunc (0.5f, leftW - unitGap - 2 * unitW);
    const auto unitH = juce::jmax (Hb - 2 * trunc (0.171f, Hb), 0);

    knobUnitAreas[0] = { juce::jmin (u, cX - u) + off, T + trunc (0.1f, Hb), unitW, unitH };
    knobUnitAreas[1] = knobUnitAreas[0].withX (knobUnitAreas[0].getRight() + unitGap);
    // The right pair starts at 17.1% of Hb below T, and the left pair at 10%.
    knobUnitAreas[2] = { bandPassAreas[2].getX() + bpW + u + off, T + trunc (0.171f, Hb), unitW, unitH };
    knobUnitAreas[3] = knobUnitAreas[2].withX (knobUnitAreas[2].getRight() + unitGap);

    const auto smoothTop = knobUnitAreas[0].getY() + unitH + juce::jmax (trunc (0.05f, H), 1), smoothBottom = trunc (0.965f, H);
    // The cutoff smoothing box spans the full width of the left unit pair, from 5% of H below the
    // units down to 96.5% of H.
    cutoffSmoothArea = { knobUnitAreas[0].getX(), juce::jmin (smoothTop, smoothBottom), 2 * unitW + unitGap, juce::jmax (smoothBottom - smoothTop, 0) };
}
