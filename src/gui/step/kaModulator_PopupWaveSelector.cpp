#include "kaModulator_PopupWaveSelector.h"

const juce::StringArray& kaModulator_PopupWaveSelector::getButtonTexts()
{
    static const juce::StringArray texts{ "Sin", "SinRev", "Tri", "TriRev", "Up", "Down", "UpC1", "DownC1", "UpC2", "DownC2", "RectUp", "RectDown", "Bias" };
    return texts;
}

kaModulator_PopupWaveSelector::kaModulator_PopupWaveSelector()
{
    for (int i = 0; i < numButtons; ++i)
    {
        auto& b = buttons[(size_t) i];
        addAndMakeVisible (b);
        b.setRadioGroupId (radioGroup);
        b.setLookAndFeel (&lfoButtonLookAndFeel);
        b.setClickingTogglesState (true);
        b.setButtonText (getButtonTexts()[i]);
        b.addListener (this);
        b.setConnectedEdges (i == 0                ? juce::Button::ConnectedOnRight
                             : i == numButtons - 1 ? juce::Button::ConnectedOnLeft
                                                   : juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    }
    updateColours();

    waveSlider.setName ("Waveform");
    waveSlider.addListener (this);
    waveSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    waveSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    waveSlider.setRange (0.0, (double) (numButtons - 1), 0.0);

    setOpaque (true);
}

kaModulator_PopupWaveSelector::~kaModulator_PopupWaveSelector()
{
    cancelPendingUpdate();
    for (auto& b : buttons)
    {
        b.removeListener (this);
        b.setLookAndFeel (nullptr);
    }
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

    const int b = juce::jmax (0, (int) ((float) w * 0.0769231f));
    const int lead = (int) (0.5f * (float) (w - numButtons * b));
    for (int i = 0; i < numButtons; ++i)
        buttonAreas[(size_t) i] = { lead + i * b, 0, b, h };
}

void kaModulator_PopupWaveSelector::updateColours()
{
    const auto base = getBaseColour();
    for (auto& b : buttons)
    {
        b.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.15f));
        b.setColour (juce::TextButton::buttonColourId, base.withAlpha ((juce::uint8) 0x1e));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
        b.setColour (juce::TextButton::textColourOffId, base.brighter (0.3f).withAlpha ((juce::uint8) 0xbf));
    }
    repaint();
}

void kaModulator_PopupWaveSelector::buttonClicked (juce::Button* button)
{
    if (button == nullptr || !button->getToggleState())
        return;

    const int index = getButtonTexts().indexOf (button->getButtonText());
    if (index < 0 || index == currentIndex)
        return;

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
    buttons[(size_t) v].triggerClick();
}
