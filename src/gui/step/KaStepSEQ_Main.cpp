/*
 * Assembles the sequencer editor from five panels, binds them to one unit's parameters by a shared
 * name prefix, and turns the control strip's clicks into edits of the step window. The window is
 * the start and size read from the strip's boxes. showStepWindow fades steps, switches and locks
 * to it after binding and whenever a window box changes. Randomise, clear and rotate act only
 * inside it, going through KaStepEditorParts helpers that are also given the lock panel. Colour
 * changes are merged into one async update that recolours every panel. The layout is recomputed
 * only when the editor's size changes.
 */
#include "KaStepSEQ_Main.h"

KaStepSEQ_Main::KaStepSEQ_Main (KaPlatformPorts platformPorts)
    : KaPresetMenuHandler (platformPorts)
{
    stepPanel.setCallOutPort (ports.callOut);

    // Each panel starts with the editor's base colour, the same one handleAsyncUpdate later hands
    // to all of them.
    auto addPanel = [this] (kaModulator_GuiCommon& panel)
    {
        addAndMakeVisible (panel);
        panel.setBaseColour (getBaseColour());
    };
    addPanel (waveSelectPanel);
    stepPanel.setWaveSelectPanel (&waveSelectPanel);
    addPanel (stepPanel);
    lockPanel.addLockListener (this);
    addPanel (lockPanel);
    addPanel (onOffPanel);
    addPanel (controlPanel);

    // Registers this editor with the strip's controls, so its buttonClicked and sliderValueChanged
    // see them; the destructor undoes this before the panels are destroyed.
    KaStepEditorParts::listenToStrip (controlPanel, this, this);

    // The step panel's waveChoice shares the wave slider's Value, so it always holds the chosen
    // waveform without a listener.
    stepPanel.waveChoice.referTo (waveSelectPanel.getWaveSlider().getValueObject());

    setOpaque (true);
    setBufferedToImage (true);
}

KaStepSEQ_Main::~KaStepSEQ_Main()
{
    // Drops a queued colour update so handleAsyncUpdate cannot run on a destroyed editor.
    cancelPendingUpdate();
    KaStepEditorParts::stopListeningToStrip (controlPanel, this);
}

void KaStepSEQ_Main::attachToState (juce::AudioProcessorValueTreeState& parameterState, int unitIndex)
{
    // unitIndex 0 gives "m1_sseq_", so the wave chooser binds "m1_sseq_wave" and switch 1 binds
    // "m1_sseq_on1".
    const auto prefix = "m" + juce::String (unitIndex + 1) + "_sseq_";
    waveSelectPanel.attachParameter (parameterState, prefix + "wave");
    stepPanel.attachSteps (parameterState, prefix + "w", prefix + "vl");
    lockPanel.attachLocks (parameterState, prefix + "lk");
    onOffPanel.attachButtons (parameterState, prefix + "on");
    controlPanel.attachControls (parameterState, prefix);

    // Binding moves start and size only when they differ from the boxes' initial values.
    showStepWindow();
}

void KaStepSEQ_Main::connectEngineValue (juce::Value& engineValue)
{
    stepPanel.currentStep.referTo (engineValue);
}

std::vector<const KaParamBinder*> KaStepSEQ_Main::getBinders() const
{
    // The order is fixed: wave chooser, steps, locks, on/off, strip. An entry is null for a panel
    // not yet attached, as with the on/off panel before attachButtons.
    return { waveSelectPanel.getBinder(), stepPanel.getBinder(), lockPanel.getBinder(), onOffPanel.getBinder(), controlPanel.getBinder() };
}

std::pair<int, int> KaStepSEQ_Main::getStepWindow()
{
    return KaStepEditorParts::getStepWindow (controlPanel.getStartBox(), controlPanel.getSizeBox());
}

void KaStepSEQ_Main::showStepWindow()
{
    const auto [start, size] = getStepWindow();
    // Everything is faded first and the window is then raised to 1, so steps that have left the
    // window do not stay bright.
    for (int i = 0; i < numSteps; ++i)
        stepPanel.getStepSlider (i)->setAlpha (0.25f);
    // The window holds size + 1 steps and wraps: start 14, size 3 lights steps 14, 15, 0 and 1.
    for (int j = 0; j <= size; ++j)
        stepPanel.getStepSlider ((start + j) % numSteps)->setAlpha (1.0f);

    onOffPanel.setWindow (start, size);
    lockPanel.showStepWindow (start, size);
}

void KaStepSEQ_Main::sliderValueChanged (juce::Slider* slider)
{
    // Only start and size move the window; swing and the other sliders are ignored here.
    if (KaStepEditorParts::isWindowBox (*slider))
        showStepWindow();
}

template <typename Action>
void KaStepSEQ_Main::forUnlockedWindowSteps (Action&& action)
{
    KaStepEditorParts::forUnlockedWindowSteps (getStepWindow(), lockPanel, std::forward<Action> (action));
}

void KaStepSEQ_Main::buttonClicked (juce::Button* button)
{
    const auto id = button->getComponentID();
    const bool toggled = button->getToggleState();

    if (id == "rnd_stepval")
    {
        forUnlockedWindowSteps ([this] (int j)
                                {
            // Each unlocked step gets a level in [0, 1) and a waveform index from 0 to 12.
            const float value = random.nextFloat();
            const int wave = random.nextInt (13);
            stepPanel.setStep (wave, j, value); });
    }
    else if (id == "rst_stepval")
    {
        forUnlockedWindowSteps ([this] (int j)
                                { stepPanel.setStep (0, j, 0.0f); });
    }
    else if (id == "rnd_steponoff")
    {
        KaStepEditorParts::randomiseOnOff (getStepWindow(), lockPanel, onOffPanel, random);
    }
    else if (id == "rst_steponoff")
    {
        KaStepEditorParts::resetOnOff (getStepWindow(), lockPanel, onOffPanel);
    }
    else if (id == "arrow_left" || id == "arrow_right")
    {
        // Right rotates by one step later and left by one step earlier. The window is read once,
        // so values, locks and on/off states all rotate over the same span.
        const int direction = id == "arrow_right" ? 1 : 0;
        const auto [start, size] = getStepWindow();
        stepPanel.rotateSteps (direction, start, size);
        lockPanel.rotateLocks (direction == 1, start, size);
        onOffPanel.rotateStates (direction, start, size);
    }
    else if (id.startsWith ("lock"))
    {
        KaStepEditorParts::followLockButton (id, toggled, stepPanel);
    }
    else if (id == "preset")
    {
        showMenu();
    }
}

void KaStepSEQ_Main::showMenu()
{
    KaStepEditorParts::showPresetMenu (*this, ports.dialogs, controlPanel.getMenuButton());
}

void KaStepSEQ_Main::updateColours()
{
    // Repeated colour changes before the message loop runs collapse into a single recolour.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KaStepSEQ_Main::handleAsyncUpdate()
{
    const auto base = getBaseColour();
    for (kaModulator_GuiCommon* panel : std::initializer_list<kaModulator_GuiCommon*>{ &stepPanel, &waveSelectPanel, &lockPanel, &onOffPanel, &controlPanel })
        panel->setBaseColour (base);
    repaint();
}

void KaStepSEQ_Main::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);
    g.setColour (themeColour[0]);
    g.fillRect (areas.bottomStrip);
}

void KaStepSEQ_Main::resized()
{
    updateLayout();
    waveSelectPanel.setBounds (areas.waveSelect.toNearestInt());
    stepPanel.setBounds (areas.steps);
    lockPanel.setBounds (areas.locks);
    onOffPanel.setBounds (areas.onOff);
    controlPanel.setBounds (areas.control);
}

void KaStepSEQ_Main::updateLayout()
{
    const int W = getWidth(), H = getHeight();
    // Without a size change nothing is recomputed, and areas keep their last values.
    if (layoutBounds == juce::Rectangle<int> (0, 0, W, H))
        return;

    const float w = (float) W, h = (float) H;
    layoutBounds = { 0, 0, W, H };
    layoutBoundsF = layoutBounds.toFloat();

    // The bottom 15% of the height is the strip; with an 800 x 400 editor stripH is 60, so
    // bottomStrip is {0, 340, 800, 60}.
    const int stripH = (int) (0.15f * h);
    areas.bottomStrip = { 0, H - stripH, W, stripH };

    // For 800 x 400: margin m = 7.2, top gap l = 12 and the wave chooser height o = 36, giving
    // waveSelect {7.2, 12, 785.6, 36}.
    const float m = 0.009f * w, l = 0.03f * h, o = juce::jmax (0.09f * h, 0.0f);
    areas.waveSelect = { m, l, juce::jmax (w - 2.0f * m, 0.0f), o };

    const int e = juce::jmax ((int) (0.05f * h), 1);
    // For 800 x 400: e = 20, top = 68 and u = 252, so h1 = 184 and steps = {7, 68, 786, 184}.
    const int top = (int) ((float) e + (o + l));
    const int u = (int) (0.63f * h);
    const int h1 = juce::jmax (u - top, 0);
    const int stepX = juce::roundToInt (m);
    const int stepW = juce::roundToInt (juce::jmax (w - 2.0f * m, 0.0f));
    areas.steps = { stepX, juce::jmin (top, u), stepW, h1 };

    // For 800 x 400 the lock row starts 14 pixels below the steps, at y 266, and is 17 high.
    areas.locks = { stepX, u + (int) (0.08f * (float) h1), stepW, juce::jmax ((int) (0.095f * (float) h1), 0) };

    // For 800 x 400: v = 283 + 13 = 296 and g = 340 - 16 = 324, so onOff = {7, 296, 786, 28}; the
    // jmin and jmax keep a tiny editor from producing negative sizes.
    const int v = areas.locks.getBottom() + juce::jmax ((int) (0.075f * (float) h1), 1);
    const int g = (H - stripH) - juce::jmax ((int) (0.04f * h), 1);
    const int mi = (int) m;
    areas.onOff = { mi, juce::jmin (v, g), juce::jmax (W - 2 * mi, 0), juce::jmax (g - v, 0) };

    const int left = (int) (0.015f * w), right = (int) (0.989f * w);
    // For 800 x 400: left 12, right 791, top 346 and bottom 390 give control = {12, 346, 779, 44}.
    const int ctop = areas.bottomStrip.getY() + juce::jmax ((int) (0.015f * h), 1);
    const int cbottom = (int) (0.975f * h);
    areas.control = { juce::jmin (left, right), juce::jmin (ctop, cbottom), juce::jmax (right - left, 0), juce::jmax (cbottom - ctop, 0) };
}
