/*
 * Runs one step's waveform popup. A button click records the choice, copies it onto the internal
 * waveSlider and pushes it to the two target sliders. A change to waveSlider from elsewhere is
 * picked up asynchronously and turned into a click on the matching button. currentIndex keeps the
 * two paths from feeding back into each other.
 */
#include "kaModulator_PopupWaveSelector.h"

#include "KaStepWaveButtonRow.h"

const juce::StringArray& kaModulator_PopupWaveSelector::getButtonTexts()
{
    static const juce::StringArray texts{ "Sin", "SinRev", "Tri", "TriRev", "Up", "Down", "UpC1", "DownC1", "UpC2", "DownC2", "RectUp", "RectDown", "Bias" };
    return texts;
}

kaModulator_PopupWaveSelector::kaModulator_PopupWaveSelector()
{
    KaStepWaveButtonRow::setUp (*this, buttons.data(), numButtons, getButtonTexts(), lfoButtonLookAndFeel, *this, radioGroup);
    updateColours();

    KaStepWaveButtonRow::setUpSlider (waveSlider, "Waveform", numButtons - 1, *this);

    setOpaque (true);
}

kaModulator_PopupWaveSelector::~kaModulator_PopupWaveSelector()
{
    cancelPendingUpdate();
    KaStepWaveButtonRow::release (buttons.data(), numButtons, *this);
    waveSlider.removeListener (this);
}

void kaModulator_PopupWaveSelector::showWaveform (int waveform)
{
    currentIndex = juce::jlimit (0, numButtons - 1, waveform);
    buttons[(size_t) currentIndex].setToggleState (true, juce::dontSendNotification);
}

void kaModulator_PopupWaveSelector::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);
}

void kaModulator_PopupWaveSelector::resized()
{
    updateLayout();
    for (int i = 0; i < numButtons; ++i)
        buttons[(size_t) i].setBounds (buttonAreas[(size_t) i]);
}

void kaModulator_PopupWaveSelector::updateLayout()
{
    const int w = getWidth(), h = getHeight();
    layoutBounds = { 0, 0, w, h };
    layoutBoundsF = layoutBounds.toFloat();

    KaStepWaveButtonRow::layout (buttonAreas.data(), numButtons, w, h, 0.0769231f);
}

void kaModulator_PopupWaveSelector::updateColours()
{
    KaStepWaveButtonRow::applyColours (buttons.data(), numButtons, getBaseColour());
    repaint();
}

void kaModulator_PopupWaveSelector::buttonClicked (juce::Button* button)
{
    if (button == nullptr || !button->getToggleState())
        return;

    // The index comes from the caption, so the button order must follow getButtonTexts.
    const int index = getButtonTexts().indexOf (button->getButtonText());
    if (index < 0 || index == currentIndex)
        return;

    // currentIndex is updated before waveSlider changes, so the async update that this change
    // queues finds v == currentIndex and clicks nothing.
    currentIndex = index;
    waveSlider.setValue ((double) index, juce::sendNotificationSync);

    if (targetValueSlider == nullptr || targetWaveSlider == nullptr)
        return;

    targetValueSlider->setTextValueSuffix (juce::String (index));
    targetValueSlider->updateText();
    targetValueSlider->repaint();
    targetWaveSlider->setValue ((double) index, juce::sendNotificationAsync);
}

void kaModulator_PopupWaveSelector::sliderValueChanged (juce::Slider*)
{
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void kaModulator_PopupWaveSelector::handleAsyncUpdate()
{
    const int v = (int) waveSlider.getValue();
    if (v == currentIndex || !juce::isPositiveAndBelow (v, numButtons))
        return;

    currentIndex = v;
    // The click this triggers reaches buttonClicked with index == currentIndex, so it returns
    // early and does not push to the targets.
    buttons[(size_t) v].triggerClick();
}
