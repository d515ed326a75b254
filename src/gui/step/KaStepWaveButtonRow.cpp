/*
 * Stateless helpers for a row of joined radio toggle buttons and the hidden slider that carries
 * their choice. The popup waveform selector calls setUp and setUpSlider in its constructor, layout
 * from updateLayout, applyColours from updateColours and release from its destructor. The caller
 * owns the button array and passes its length on every call, so setUp and release must get the
 * same array, count and listener.
 */
#include "KaStepWaveButtonRow.h"

void KaStepWaveButtonRow::setUp (juce::Component& parent, juce::TextButton* buttons, int numButtons, const juce::StringArray& texts, juce::LookAndFeel& lookAndFeel, juce::Button::Listener& listener, int radioGroup)
{
    for (int i = 0; i < numButtons; ++i)
    {
        auto& b = buttons[i];
        parent.addAndMakeVisible (b);
        b.setRadioGroupId (radioGroup);
        b.setLookAndFeel (&lookAndFeel);
        b.setClickingTogglesState (true);
        b.setButtonText (texts[i]);
        b.addListener (&listener);
        // The first button joins only to the right, the last only to the left, and the others both
        // ways; with a single button the first branch wins, so it still gets ConnectedOnRight.
        b.setConnectedEdges (i == 0                ? juce::Button::ConnectedOnRight
                             : i == numButtons - 1 ? juce::Button::ConnectedOnLeft
                                                   : juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    }
}

void KaStepWaveButtonRow::release (juce::TextButton* buttons, int numButtons, juce::Button::Listener& listener)
{
    for (int i = 0; i < numButtons; ++i)
    {
        buttons[i].removeListener (&listener);
        buttons[i].setLookAndFeel (nullptr);
    }
}

void KaStepWaveButtonRow::setUpSlider (juce::Slider& slider, const juce::String& name, int maxValue, juce::Slider::Listener& listener)
{
    slider.setName (name);
    slider.addListener (&listener);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // An interval of 0 leaves the range continuous; readers of the value cast it to int.
    slider.setRange (0.0, (double) maxValue, 0.0);
}

void KaStepWaveButtonRow::layout (juce::Rectangle<int>* areas, int numButtons, int width, int height, float columnShare)
{
    // Both values truncate toward zero. Example: width 200, share 0.0769231 and 13 buttons give b
    // = (int) 15.38 = 15 and lead = (int) (0.5 × (200 − 195)) = 2, so the columns start at x = 2,
    // 17, … 182.
    const int b = juce::jmax (0, (int) ((float) width * columnShare));
    const int lead = (int) (0.5f * (float) (width - numButtons * b));
    for (int i = 0; i < numButtons; ++i)
        areas[i] = { lead + i * b, 0, b, height };
}

void KaStepWaveButtonRow::applyColours (juce::TextButton* buttons, int numButtons, juce::Colour base)
{
    for (int i = 0; i < numButtons; ++i)
    {
        auto& b = buttons[i];
        b.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.15f));
        b.setColour (juce::TextButton::buttonColourId, base.withAlpha ((juce::uint8) 0x1e));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
        b.setColour (juce::TextButton::textColourOffId, base.brighter (0.3f).withAlpha ((juce::uint8) 0xbf));
    }
}
