/*
 * Keeps six radio buttons and a hidden slider in step both ways. A click writes the slider
 * synchronously, and any change to the slider queues an async update that lights the matching
 * button without a notification. currentIndex follows the lit button, so each path stops as soon
 * as the other has already brought things into line. Colours and tooltip are set once per button
 * in the constructor.
 */
#include "KaStepSEQ_SeqDirButton.h"

const juce::StringArray& KaStepSEQ_SeqDirButton::getButtonTexts()
{
    // Position equals the parameter value, and buttonClicked finds the index by a button's text,
    // so these texts must stay unique.
    static const juce::StringArray texts{ ">", "<", "><1", "><2", "R1", "R2" };
    return texts;
}

KaStepSEQ_SeqDirButton::KaStepSEQ_SeqDirButton()
{
    for (int k = 0; k < numDirections; ++k)
    {
        auto& b = buttons[(size_t) k];
        addAndMakeVisible (b);
        // All six share one radio group, so turning one on turns the others off.
        b.setRadioGroupId (1000);
        b.setLookAndFeel (&dirLookAndFeel);
        b.setClickingTogglesState (true);
        b.setTooltip ("Direction  :  sets the running direction of the sequencer");
        b.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
        b.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00dddddd));
        b.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff080808));
        b.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffdddddd));
        b.setButtonText (getButtonTexts()[k]);
        b.addListener (this);
        // The first button joins on its right, the last on its left and the middle four on both,
        // which draws them as one bar.
        b.setConnectedEdges (k == 0                   ? juce::Button::ConnectedOnRight
                             : k == numDirections - 1 ? juce::Button::ConnectedOnLeft
                                                      : juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    }

    hiddenSlider.setName ("Seq Dir");
    // The parameter's range, so the selector works before it is bound.
    hiddenSlider.setRange (0.0, (double) (numDirections - 1), 1.0);
    hiddenSlider.addListener (this);
    hiddenSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    hiddenSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    setOpaque (true);
}

KaStepSEQ_SeqDirButton::~KaStepSEQ_SeqDirButton()
{
    cancelPendingUpdate();
    hiddenSlider.removeListener (this);
    for (auto& b : buttons)
    {
        b.removeListener (this);
        b.setLookAndFeel (nullptr);
    }
}

void KaStepSEQ_SeqDirButton::showSliderValue()
{
    currentIndex = juce::jlimit (0, numDirections - 1, (int) hiddenSlider.getValue());
    // No notification is sent, so buttonClicked does not run and the slider is not written back.
    buttons[(size_t) currentIndex].setToggleState (true, juce::dontSendNotification);
}

void KaStepSEQ_SeqDirButton::buttonClicked (juce::Button* button)
{
    // Only the button that has just turned on is acted on; one going off is ignored.
    if (!button->getToggleState())
        return;

    const int k = getButtonTexts().indexOf (button->getButtonText());
    if (k >= 0 && k != currentIndex)
    {
        currentIndex = k;
        // The write is synchronous, so a bound parameter sees it at once. The queued update that
        // follows then finds v equal to currentIndex and does nothing.
        hiddenSlider.setValue ((double) k, juce::sendNotificationSync);
    }
}

void KaStepSEQ_SeqDirButton::sliderValueChanged (juce::Slider*)
{
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void KaStepSEQ_SeqDirButton::handleAsyncUpdate()
{
    const int v = (int) hiddenSlider.getValue();
    // An out-of-range value is ignored here, whereas showSliderValue limits it to 0..5.
    if (v != currentIndex && juce::isPositiveAndBelow (v, numDirections))
    {
        currentIndex = v;
        buttons[(size_t) v].setToggleState (true, juce::dontSendNotification);
    }
}

void KaStepSEQ_SeqDirButton::paint (juce::Graphics& g)
{
    g.fillAll (themeColour[0]);
}

void KaStepSEQ_SeqDirButton::resized()
{
    updateLayout();
    const int w = getWidth(), h = getHeight();
    // Width 100 gives d = 16 and e = 2, so buttons sit at x 2, 18, ... 82 and the 4 spare pixels
    // are split between the two ends.
    const int d = juce::jmax (0, w / numDirections);
    const int e = (int) ((float) (w - numDirections * d) * 0.5f);
    for (int k = 0; k < numDirections; ++k)
        buttons[(size_t) k].setBounds (e + k * d, 0, d, h);
}

void KaStepSEQ_SeqDirButton::updateLayout()
{
    layoutBounds = { 0, 0, getWidth(), getHeight() };
    layoutBoundsF = layoutBounds.toFloat();
}
