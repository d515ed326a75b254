/*
 * Builds the wave selector's row of radio toggle buttons and keeps them in step with the hidden
 * wave slider in both directions. A click makes buttonClicked find the lit button and write its
 * index to the slider at once. A slider change, whether from a click or from the bound parameter,
 * only schedules an update. handleAsyncUpdate then lights the button of the slider's value.
 */
#include "KaLfo_WaveformButton.h"

const juce::StringArray& KaLfo_WaveformButton::getWaveNames()
{
    static const juce::StringArray names{ "Sin", "Tri", "Up", "Down", "UpC1", "DownC1", "RectDown", "Rnd" };
    return names;
}

KaLfo_WaveformButton::KaLfo_WaveformButton()
{
    // All buttons share one radio group, so lighting one clears the others; each starts off.
    for (int i = 0; i < numWaves; ++i)
    {
        auto& b = buttons[(size_t) i];
        b.setButtonText (getWaveNames()[i]);
        b.setRadioGroupId (radioGroup);
        b.setLookAndFeel (&lfoButtonLookAndFeel);
        b.addListener (this);
        b.setClickingTogglesState (true);
        b.setToggleState (false, juce::dontSendNotification);
        b.setTooltip ("Waveform  :   selects the lfo waveform");
        b.setOpaque (true);
        b.setBufferedToImage (true);
        addAndMakeVisible (b);
    }
    updateColours();

    waveSlider.setName ("Waveform");
    waveSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    waveSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    waveSlider.addListener (this);

    // The slider's value before any binding picks the first lit button; a value outside 0..7
    // leaves all of them off.
    currentWave = (int) waveSlider.getValue();
    if (juce::isPositiveAndBelow (currentWave, numWaves))
        buttons[(size_t) currentWave].setToggleState (true, juce::dontSendNotification);

    setOpaque (true);
    setBufferedToImage (true);
}

KaLfo_WaveformButton::~KaLfo_WaveformButton()
{
    cancelPendingUpdate();
    waveSlider.removeListener (this);
    for (auto& b : buttons)
    {
        b.removeListener (this);
        b.setLookAndFeel (nullptr);
    }
}

void KaLfo_WaveformButton::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);
}

void KaLfo_WaveformButton::resized()
{
    const int w = getWidth(), h = getHeight();
    rowBounds = { 0, 0, w, h };
    // Each button takes 12.2 % of the width and the row is centred: at w = 400, bw = 48, the row
    // spans 384 and x0 = 8.
    const int bw = juce::jmax (0, (int) (0.122f * (float) w));
    const int bh = juce::jmax (0, h - 2);
    const int x0 = (int) (0.5f * (float) (w - numWaves * bw));

    for (int i = 0; i < numWaves; ++i)
    {
        buttonAreas[(size_t) i] = { x0 + i * bw, 1, bw, bh };
        buttons[(size_t) i].setBounds (buttonAreas[(size_t) i]);
    }
}

void KaLfo_WaveformButton::sliderValueChanged (juce::Slider*)
{
    // Cancelling first folds a burst of changes into one update that reads the slider's latest
    // value.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KaLfo_WaveformButton::buttonClicked (juce::Button*)
{
    // The radio group has already switched the toggles, so the lit button is the new choice; with
    // none lit nothing is written.
    for (int i = 0; i < numWaves; ++i)
    {
        if (buttons[(size_t) i].getToggleState())
        {
            waveSlider.setValue ((double) i, juce::sendNotificationSync);
            currentWave = i;
            return;
        }
    }
}

void KaLfo_WaveformButton::handleAsyncUpdate()
{
    const int n = (int) waveSlider.getValue();
    if (n == -1)
        return;

    for (int i = 0; i < numWaves; ++i)
        buttons[(size_t) i].setToggleState (i == n, juce::dontSendNotification);

    currentWave = n;
}

void KaLfo_WaveformButton::updateColours()
{
    const auto base = getBaseColour();
    for (auto& b : buttons)
    {
        b.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.15f));
        b.setColour (juce::TextButton::buttonColourId, base.withAlpha ((juce::uint8) 0x1e));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));
        b.setColour (juce::TextButton::textColourOffId, base.withAlpha ((juce::uint8) 0xb3));
    }
}
