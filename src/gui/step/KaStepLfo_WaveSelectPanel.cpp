#include "KaStepLfo_WaveSelectPanel.h"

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
    for (int i = 0; i < numButtons; ++i)
    {
        auto& b = buttons[(size_t) i];
        addAndMakeVisible (b);
        b.setRadioGroupId (radioGroup);
        b.setLookAndFeel (&lfoButtonLookAndFeel);
        b.setClickingTogglesState (true);
        b.setTooltip (tooltipText);
        b.setButtonText (getButtonTexts()[i]);
        b.addListener (this);
        b.setConnectedEdges (i == 0                ? juce::Button::ConnectedOnRight
                             : i == numButtons - 1 ? juce::Button::ConnectedOnLeft
                                                   : juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    }
    updateColours();

    // Show the slider's own value; a click here would write the slot's parameter each time an editor opens.
    buttons[(size_t) currentIndex].setToggleState (true, juce::dontSendNotification);

    waveSlider.setName ("waveselect");
    waveSlider.addListener (this);
    waveSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    waveSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    waveSlider.setRange (0.0, (double) lockIndex, 0.0);

    setOpaque (true);
}

KaStepLfo_WaveSelectPanel::~KaStepLfo_WaveSelectPanel()
{
    cancelPendingUpdate();
    for (auto& b : buttons)
    {
        b.removeListener (this);
        b.setLookAndFeel (nullptr);
    }
    binder.reset();
    waveSlider.removeListener (this);
}

void KaStepLfo_WaveSelectPanel::attachParameter (juce::AudioProcessorValueTreeState& parameterState, const juce::String& paramId)
{
    binder.reset();
    binder = std::make_unique<KaParamBinder> (parameterState);
    binder->bind (waveSlider, paramId);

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

    const int b = juce::jmax (0, (int) ((float) w * 0.0714286f));
    const int lead = (int) (0.5f * (float) (w - numButtons * b));
    for (int i = 0; i < numButtons; ++i)
        buttonAreas[(size_t) i] = { lead + i * b, 0, b, h };
}

void KaStepLfo_WaveSelectPanel::updateColours()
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

void KaStepLfo_WaveSelectPanel::buttonClicked (juce::Button* button)
{
    if (button == nullptr || !button->getToggleState())
        return;

    const int index = getButtonTexts().indexOf (button->getButtonText());
    if (index < 0 || index == currentIndex)
        return;

    currentIndex = index;
    waveSlider.setValue ((double) index, juce::sendNotificationSync);
}

void KaStepLfo_WaveSelectPanel::sliderValueChanged (juce::Slider*)
{
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KaStepLfo_WaveSelectPanel::handleAsyncUpdate()
{
    const int v = (int) waveSlider.getValue();
    if (v == currentIndex || !juce::isPositiveAndBelow (v, numButtons))
        return;

    currentIndex = v;
    buttons[(size_t) v].setToggleState (true, juce::dontSendNotification);
}
