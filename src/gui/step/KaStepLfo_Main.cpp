/*
 * Assembles the step-LFO editor from the wave chooser it owns and the five panels held by its
 * preset base. It listens to the control strip and to the lock row, and it binds every panel to
 * parameters named after the unit index. buttonClicked dispatches on component ID: randomise and
 * clear act on the unlocked steps of the window, and the arrows rotate all four rows by the same
 * window. showStepWindow runs after binding, after a strip state is applied and after any change
 * to the window boxes. Timer 1 polls the rate-mode switch. Colour changes are deferred through the
 * async updater.
 */
#include "KaStepLfo_Main.h"

KaStepLfo_Main::KaStepLfo_Main (KaPlatformPorts platformPorts)
    : KaStepLfo_PresetMenuHandler (platformPorts)
{
    stepPanel.setCallOutPort (ports.callOut);

    auto addPanel = [this] (kaModulator_GuiCommon& panel)
    {
        addAndMakeVisible (panel);
        // Each panel starts with the editor's base colour; later changes arrive through
        // handleAsyncUpdate.
        panel.setBaseColour (getBaseColour());
    };
    addPanel (waveSelectPanel);
    addPanel (stepPanel);
    lockPanel.addLockListener (this);
    addPanel (lockPanel);
    addPanel (stepRatePanel);
    addPanel (onOffPanel);
    addPanel (controlPanel);
    stepPanel.setWaveSelectPanel (&waveSelectPanel);

    KaStepEditorParts::listenToStrip (controlPanel, this, this);
    controlPanel.getStepRatePair().setIds (this, "steprate");
    // A loaded or pasted strip may leave start and size as they were: fade anyway.
    controlPanel.onStateApplied = [this]
    { showStepWindow(); };

    // Sharing the chooser's Value fires the step panel's valueChanged on every choice, which
    // updates the waveform that a drag paints.
    stepPanel.waveChoice.referTo (waveSelectPanel.getWaveSlider().getValueObject());

    // Polling keeps the rate row's mode in step with the switch. The switch has no click handler
    // of its own.
    juce::MultiTimer::startTimer (rateModeTimer, 350);

    setOpaque (true);
    setBufferedToImage (true);
}

KaStepLfo_Main::~KaStepLfo_Main()
{
    // The timer and any queued colour update are stopped before the members they touch are
    // destroyed.
    juce::MultiTimer::stopTimer (rateModeTimer);
    cancelPendingUpdate();
    // controlPanel belongs to the base class and outlives this body, so the callback into
    // showStepWindow is cleared first.
    controlPanel.onStateApplied = nullptr;
    KaStepEditorParts::stopListeningToStrip (controlPanel, this);
}

void KaStepLfo_Main::attachToState (juce::AudioProcessorValueTreeState& parameterState, int unitIndex)
{
    // Example: unit 0 gives "m1_slfo_", so the waveform parameter is "m1_slfo_wave", the step
    // waveforms "m1_slfo_w1" and up, the levels "m1_slfo_vl1" and up, and the locks "m1_slfo_lk1"
    // and up.
    const auto prefix = "m" + juce::String (unitIndex + 1) + "_slfo_";
    waveSelectPanel.attachParameter (parameterState, prefix + "wave");
    stepPanel.attachSteps (parameterState, prefix + "w", prefix + "vl");
    lockPanel.attachLocks (parameterState, prefix + "lk");
    stepRatePanel.attachRates (parameterState, prefix + "m1_r", prefix + "m2_r");
    onOffPanel.attachButtons (parameterState, prefix + "on");
    controlPanel.attachControls (parameterState, prefix);

    // Binding moves start and size only when they differ from the boxes' initial values.
    showStepWindow();
}

void KaStepLfo_Main::connectEngineValue (juce::Value& engineValue)
{
    // The step panel listens to currentStep, so each engine change ends up moving the highlight
    // through its async update.
    stepPanel.currentStep.referTo (engineValue);
}

std::vector<const KaParamBinder*> KaStepLfo_Main::getBinders() const
{
    // The lock, step and control panels create their binders only when attached, so their entries
    // are null before attachToState.
    return { waveSelectPanel.getBinder(), stepPanel.getBinder(), lockPanel.getBinder(), stepRatePanel.getBinder(), onOffPanel.getBinder(), controlPanel.getBinder() };
}

std::pair<int, int> KaStepLfo_Main::getStepWindow()
{
    return KaStepEditorParts::getStepWindow (controlPanel.getStartBox(), controlPanel.getSizeBox());
}

void KaStepLfo_Main::showStepWindow()
{
    const auto [start, size] = getStepWindow();

    // All 16 bars are faded and disabled first, then the window's bars are restored. Example:
    // start 14 and size 3 re-enable bars 14, 15, 0 and 1.
    for (int i = 0; i < numSteps; ++i)
    {
        auto* s = stepPanel.getStepSlider (i);
        s->setAlpha (0.25f);
        s->setEnabled (false);
    }
    for (int j = 0; j <= size; ++j)
    {
        auto* s = stepPanel.getStepSlider ((start + j) % numSteps);
        s->setAlpha (1.0f);
        s->setEnabled (true);
    }

    lockPanel.showStepWindow (start, size);
    stepRatePanel.showStepWindow (start, size);
    onOffPanel.setWindow (start, size);
}

void KaStepLfo_Main::sliderValueChanged (juce::Slider* slider)
{
    // Only the start and size boxes move the window; changes to the other strip controls are
    // ignored here.
    if (KaStepEditorParts::isWindowBox (*slider))
        showStepWindow();
}

template <typename Action>
void KaStepLfo_Main::forUnlockedWindowSteps (Action&& action)
{
    KaStepEditorParts::forUnlockedWindowSteps (getStepWindow(), lockPanel, std::forward<Action> (action));
}

void KaStepLfo_Main::buttonClicked (juce::Button* button)
{
    const auto id = button->getComponentID();
    // The toggle state is read at dispatch; only the lock branch uses it.
    const bool toggled = button->getToggleState();

    if (id == "rnd_stepval")
    {
        forUnlockedWindowSteps ([this] (int j)
                                {
            // The chooser's lock button is switched on, with notification, before each step is
            // written.
            waveSelectPanel.getLockButton().setToggleState (true, juce::sendNotificationSync);
            const float v = random.nextFloat();
            // nextInt (13) gives waveforms 0..12, the range the step panel's waveform sliders
            // accept.
            const int w = random.nextInt (13);
            stepPanel.setStep (w, j, v); });
    }
    else if (id == "rst_stepval")
    {
        forUnlockedWindowSteps ([this] (int j)
                                {
            waveSelectPanel.getLockButton().setToggleState (true, juce::sendNotificationSync);
            stepPanel.setStep (0, j, 0.0f); });
    }
    else if (id == "rnd_steponoff")
    {
        KaStepEditorParts::randomiseOnOff (getStepWindow(), lockPanel, onOffPanel, random);
    }
    else if (id == "rst_steponoff")
    {
        KaStepEditorParts::resetOnOff (getStepWindow(), lockPanel, onOffPanel);
    }
    else if (id == "rnd_steprate")
    {
        forUnlockedWindowSteps ([this] (int j)
                                {
            const float r = random.nextFloat();
            stepRatePanel.getRateSlider (j).setValue ((double) r, juce::sendNotificationSync);
            // Example: r = 0.5 gives 25 * 0.5 + 1 = 13.5, so item 13. An r near 1 gives 25, which
            // jlimit caps at numRates. The slider is notified at once, while the menu is notified
            // asynchronously.
            stepRatePanel.getRateMenu (j).setSelectedId (juce::jlimit (1, KaStepLfo_StepRatePanel::numRates, (int) (25.0f * r + 1.0f)), juce::sendNotificationAsync); });
    }
    else if (id == "rst_steprate")
    {
        forUnlockedWindowSteps ([this] (int j)
                                {
            stepRatePanel.getRateSlider (j).setValue (0.5, juce::sendNotificationSync);
            stepRatePanel.getRateMenu (j).setSelectedId (1, juce::sendNotificationAsync); });
    }
    else if (id == "arrow_left" || id == "arrow_right")
    {
        // The right arrow moves values toward later steps. The lock panel takes the same choice as
        // a bool.
        const int direction = id == "arrow_right" ? 1 : 0;
        const auto [start, size] = getStepWindow();
        // All four rows use the same window and direction, so a step's wave, lock, rate and on/off
        // state move together.
        stepPanel.rotateSteps (direction, start, size);
        lockPanel.rotateLocks (direction == 1, start, size);
        stepRatePanel.rotateRates (direction, start, size);
        onOffPanel.rotateStates (direction, start, size);
    }
    else if (id.startsWith ("lock"))
    {
        // IDs "lock1" .. "lock16" come from lockPanel.addLockListener.
        KaStepEditorParts::followLockButton (id, toggled, stepPanel);
    }
    else if (id == "preset")
    {
        showMenu();
    }
}

void KaStepLfo_Main::showMenu()
{
    KaStepEditorParts::showPresetMenu (*this, ports.dialogs, controlPanel.getMenuButton());
}

void KaStepLfo_Main::timerCallback (int timerId)
{
    if (timerId != rateModeTimer)
        return;

    // setRateMode runs only when the switch differs from the rate panel's mode, not on every tick.
    const int mode = controlPanel.getModeSwitch().getToggleState() ? 1 : 0;
    if (mode != stepRatePanel.rateMode)
    {
        stepRatePanel.rateMode = mode;
        stepRatePanel.setRateMode();
    }
}

void KaStepLfo_Main::valueChanged (juce::Value&)
{
    // A change to the Value applies colours at once and drops any update that was already queued.
    cancelPendingUpdate();
    handleAsyncUpdate();
}

void KaStepLfo_Main::updateColours()
{
    // Several colour changes in a row collapse into one pass of handleAsyncUpdate.
    triggerAsyncUpdate();
}

void KaStepLfo_Main::handleAsyncUpdate()
{
    const auto base = getBaseColour();
    for (kaModulator_GuiCommon* panel : std::initializer_list<kaModulator_GuiCommon*>{ &stepPanel, &waveSelectPanel, &lockPanel, &onOffPanel, &stepRatePanel, &controlPanel })
        panel->setBaseColour (base);
    repaint();
}

void KaStepLfo_Main::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);
}

void KaStepLfo_Main::resized()
{
    updateLayout();
    // Only the wave chooser's area is kept in floats; it is rounded when it is placed.
    waveSelectPanel.setBounds (areas.waveSelect.toNearestInt());
    stepPanel.setBounds (areas.steps);
    lockPanel.setBounds (areas.locks);
    stepRatePanel.setBounds (areas.rates);
    onOffPanel.setBounds (areas.onOff);
    controlPanel.setBounds (areas.control);
}

void KaStepLfo_Main::updateLayout()
{
    const int W = getWidth(), H = getHeight();
    // An unchanged size keeps the areas as they are.
    if (layoutBounds == juce::Rectangle<int> (0, 0, W, H))
        return;

    const float w = (float) W, h = (float) H;
    layoutBounds = { 0, 0, W, H };
    layoutBoundsF = layoutBounds.toFloat();

    // Example W = 1000, H = 600: a = 510, mx = 9, my = 18, and waveSelect is {9, 18, 982, 54}. The
    // steps start at y1 = 30 + 54 + 18 = 102, with limit = 346 and hs = 244.
    const int a = juce::jmax (0, H - (int) (0.15f * h));
    const float mx = 0.009f * w;
    const int mxi = (int) mx;
    const float my = 0.03f * h;

    areas.waveSelect = { mx, my, juce::jmax (0.0f, w - 2.0f * mx), juce::jmax (0.0f, 0.09f * h) };

    const int y1 = (int) ((float) juce::jmax (1, (int) (0.05f * h)) + 0.09f * h + 0.03f * h);
    const int limit = (int) (0.578f * h);
    const int hs = juce::jmax (0, limit - y1);
    const int stepX = juce::roundToInt (mx);
    const int stepW = juce::roundToInt (w - 2.0f * mx);
    areas.steps = { stepX, juce::jmin (y1, limit), stepW, hs };

    // Continuing the example: the locks are {9, 360, 982, 26}. bottom = 492, y2 = 401 and R = 91,
    // so onOff is {9, 401, 982, 30} and rates is {9, 445, 982, 47}. The control strip is {15, 519,
    // 974, 66}.
    const int hl = juce::jmax (0, (int) (0.11f * (float) hs));
    areas.locks = { stepX, areas.steps.getY() + hs + (int) (0.06f * (float) hs), stepW, hl };

    const int bottom = a - juce::jmax (1, (int) my);
    const int y2 = areas.locks.getY() + hl + juce::jmax (1, (int) (0.065f * (float) hs));
    const int R = juce::jmax (0, bottom - y2);
    // The jmin and jmax guards keep every Y inside its band and every width and height
    // non-negative, even when the editor is very small.
    areas.onOff = { mxi, juce::jmin (y2, bottom), juce::jmax (0, W - 2 * mxi), juce::jmax (0, (int) (0.33f * (float) R)) };

    const int y3 = areas.onOff.getBottom() + juce::jmax (1, (int) (0.06f * (float) hs));
    const int rowsEnd = areas.onOff.getY() + R;
    areas.rates = { mxi, juce::jmin (y3, rowsEnd), juce::jmax (0, W - 2 * mxi), juce::jmax (0, rowsEnd - y3) };

    const int cx = (int) (0.015f * w);
    const int cRight = (int) (0.989 * (double) W);
    const int cy = a + juce::jmax (1, (int) (0.015f * h));
    const int cBottom = (int) (0.975f * h);
    areas.control = { juce::jmin (cx, cRight), juce::jmin (cy, cBottom), juce::jmax (0, cRight - cx), juce::jmax (0, cBottom - cy) };
}
