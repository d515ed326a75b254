#include "KaTrivex_SelectorButtonBase.h"

KaTrivex_SelectorButtonBase::KaTrivex_SelectorButtonBase (const juce::StringArray& buttonCaptions, const juce::String& sliderName)
    : captions (buttonCaptions)
{
    for (const auto& caption : captions)
    {
        auto* button = buttons.add (new juce::TextButton());
        addAndMakeVisible (button);
        button->addListener (this);
        button->setRadioGroupId (1000);
        button->setLookAndFeel (&buttonLookAndFeel);
        button->setClickingTogglesState (true);
        button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                   | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
        button->setButtonText (caption);
        buttonAreas.add ({});
    }

    ctrlSlider.setName (sliderName);
    ctrlSlider.addListener (this);
    // The binding replaces this by the parameter's range.
    ctrlSlider.setRange (0.0, 5.0, 0.0);

    setOpaque (true);
}

KaTrivex_SelectorButtonBase::~KaTrivex_SelectorButtonBase()
{
    binder.reset();
    ctrlSlider.removeListener (this);

    for (auto* button : buttons)
        button->setLookAndFeel (nullptr);

    buttons.clear();
}

void KaTrivex_SelectorButtonBase::attachParameter (juce::AudioProcessorValueTreeState& parameterState, const juce::String& paramId)
{
    binder.reset();
    binder = std::make_unique<KaParamBinder> (parameterState);
    binder->bind (ctrlSlider, paramId);
    mirrorSlider();
}

void KaTrivex_SelectorButtonBase::mirrorSlider()
{
    const auto index = (int) ctrlSlider.getValue();

    // The slider is unbounded before binding; a bad index must not reach the buttons.
    if (!isButtonIndex (index))
        return;

    buttons[index]->setToggleState (true, juce::dontSendNotification);
    currentIndex = index;
    indexShown (currentIndex);
}

void KaTrivex_SelectorButtonBase::sliderValueChanged (juce::Slider* slider)
{
    if (slider != &ctrlSlider)
        return;

    const auto index = (int) ctrlSlider.getValue();

    if (!isButtonIndex (index))
        return;

    if (index == currentIndex && !relightsCurrentIndex())
        return;

    currentIndex = index;
    // Without notification: a host, preset or undo change must not look like a click.
    buttons[index]->setToggleState (true, juce::dontSendNotification);
    indexShown (currentIndex);
}

void KaTrivex_SelectorButtonBase::buttonClicked (juce::Button* button)
{
    const auto index = captions.indexOf (button->getButtonText());

    if (index >= 0 && index != currentIndex)
    {
        // Current first, so the slider's own notification finds nothing to do.
        currentIndex = index;
        ctrlSlider.setValue ((double) index, juce::sendNotification);
    }

    indexShown (currentIndex);
}

void KaTrivex_SelectorButtonBase::resized()
{
    updateLayout();

    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (buttonAreas[i]);
}

void KaTrivex_SelectorButtonBase::setButtonColours (juce::Colour buttonOff, juce::Colour textOff, juce::Colour buttonOn, juce::Colour textOn)
{
    for (auto* button : buttons)
    {
        button->setColour (juce::TextButton::buttonOnColourId, buttonOn);
        button->setColour (juce::TextButton::textColourOnId, textOn);
        button->setColour (juce::TextButton::buttonColourId, buttonOff);
        button->setColour (juce::TextButton::textColourOffId, textOff);
    }
}

void KaTrivex_SelectorButtonBase::setOnColours (juce::Colour buttonOn, juce::Colour textOn)
{
    for (auto* button : buttons)
    {
        button->setColour (juce::TextButton::buttonOnColourId, buttonOn);
        button->setColour (juce::TextButton::textColourOnId, textOn);
    }
}

void KaTrivex_SelectorButtonBase::setTooltips (const juce::StringArray& tooltips)
{
    for (int i = 0; i < buttons.size() && i < tooltips.size(); ++i)
        buttons[i]->setTooltip (tooltips[i]);
}

void KaTrivex_SelectorButtonBase::layoutRow (int margin, int buttonWidth, int gap)
{
    const auto w = getWidth(), h = getHeight();
    panelArea = { 0, 0, w, h };
    panelAreaF = panelArea.toFloat();

    const auto n = buttons.size();
    const auto innerWidth = juce::jmax (w - 2 * margin, 0);
    const auto innerHeight = juce::jmax (h - 2 * margin, 0);

    // Centred; on a tight fit the row may start left of the margin, but it stays inside the
    // panel (the proportions of some rows add up to more than the panel at some widths): the
    // gap gives way first, then the row is kept from the left edge.
    if (n > 1 && n * buttonWidth + (n - 1) * gap > w)
        gap = juce::jmax (0, (w - n * buttonWidth) / (n - 1));
    const auto rowWidth = n * buttonWidth + (n - 1) * gap;
    const auto x0 = juce::jlimit (0, juce::jmax (0, w - rowWidth), margin + (int) ((float) (innerWidth - rowWidth) * 0.5f));

    for (int i = 0; i < n; ++i)
        buttonAreas.set (i, { x0 + i * (buttonWidth + gap), margin, buttonWidth, innerHeight });
}
