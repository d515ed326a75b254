/*
 * Runs the step editors' waveform selector: fourteen radio buttons, set up and laid out by
 * KaStepWaveButtonRow, over a hidden slider bound to one parameter. A click on a newly lit button
 * writes its index to the slider at once. Any slider change, whether from a click or set from
 * outside, is handled later by handleAsyncUpdate, which lights the matching button without
 * notification. currentIndex is shared by both paths and stops each one from repeating the other's
 * work.
 */
#include "KaStepLfo_WaveSelectPanel.h"

#include "KaStepWaveButtonRow.h"

const char* const KaStepLfo_WaveSelectPanel::tooltipText =
    "Waveform  :  selects the waveform here and change the value of each step,  step waveform will be changed,  also you can change it with "
    "right-click on each step slider";

const juce::StringArray& KaStepLfo_WaveSelectPanel::getButtonTexts()
{
    static const juce::StringArray texts{ "Sin", "SinRev", "Tri", "TriRev", "Up", "Down", "UpC1", "DownC1", "UpC2", "DownC2", "RectUp", "RectDown", "Bias", "Lock" };
    return texts;
}

KaStepLfo_WaveSelectPanel::KaStepLfo_WaveSelectPanel()
{
    KaStepWaveButtonRow::setUp (*this, buttons.data(), numButtons, getButtonTexts(), lfoButtonLookAndFeel, *this, radioGroup);
    for (auto& b : buttons)
        b.setTooltip (tooltipText);
    updateColours();

    // Show the slider's own value; a click here would write the slot's parameter each time an editor opens.
    buttons[(size_t) currentIndex].setToggleState (true, juce::dontSendNotification);

    KaStepWaveButtonRow::setUpSlider (waveSlider, "waveselect", lockIndex, *this);

    setOpaque (true);
}

KaStepLfo_WaveSelectPanel::~KaStepLfo_WaveSelectPanel()
{
    // No pending async update may run once destruction has started.
    cancelPendingUpdate();
    KaStepWaveButtonRow::release (buttons.data(), numButtons, *this);
    binder.reset();
    waveSlider.removeListener (this);
}

void KaStepLfo_WaveSelectPanel::attachParameter (juce::AudioProcessorValueTreeState& parameterState, const juce::String& paramId)
{
    binder.reset();
    binder = std::make_unique<KaParamBinder> (parameterState);
    binder->bind (waveSlider, paramId);

    // A value of 20 lights button 13, and 2.7 lights button 2. There is no notification, so
    // nothing is written back.
    currentIndex = juce::jlimit (0, lockIndex, (int) waveSlider.getValue());
    buttons[(size_t) currentIndex].setToggleState (true, juce::dontSendNotification);
}

void KaStepLfo_WaveSelectPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);
}

void KaStepLfo_WaveSelectPanel::resized()
{
    updateLayout();
    for (int i = 0; i < numButtons; ++i)
        buttons[(size_t) i].setBounds (buttonAreas[(size_t) i]);
}

void KaStepLfo_WaveSelectPanel::updateLayout()
{
    const int w = getWidth(), h = getHeight();
    layoutBounds = { 0, 0, w, h };
    layoutBoundsF = layoutBounds.toFloat();

    KaStepWaveButtonRow::layout (buttonAreas.data(), numButtons, w, h, 0.0714286f);
}

void KaStepLfo_WaveSelectPanel::updateColours()
{
    KaStepWaveButtonRow::applyColours (buttons.data(), numButtons, getBaseColour());
    repaint();
}

void KaStepLfo_WaveSelectPanel::buttonClicked (juce::Button* button)
{
    // Radio buttons also report being switched off, and only the newly lit one counts.
    if (button == nullptr || !button->getToggleState())
        return;

    // The button is found by its text, so the texts set on the buttons must match getButtonTexts.
    const int index = getButtonTexts().indexOf (button->getButtonText());
    if (index < 0 || index == currentIndex)
        return;

    currentIndex = index;
    // The async update this triggers finds v equal to currentIndex and changes no button.
    waveSlider.setValue ((double) index, juce::sendNotificationSync);
}

void KaStepLfo_WaveSelectPanel::sliderValueChanged (juce::Slider*)
{
    // Cancelling first collapses a burst of changes into one update, which reads the latest value.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KaStepLfo_WaveSelectPanel::handleAsyncUpdate()
{
    const int v = (int) waveSlider.getValue();
    // Values outside 0..13 are ignored and leave currentIndex unchanged.
    if (v == currentIndex || !juce::isPositiveAndBelow (v, numButtons))
        return;

    currentIndex = v;
    buttons[(size_t) v].setToggleState (true, juce::dontSendNotification);
}
