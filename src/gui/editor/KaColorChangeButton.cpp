/*
 * Each click opens a new colour selector in a call-out and tracks it through a safe pointer. Every
 * change a selector reports is copied into the button's colours and colourValue.
 */
#include "KaColorChangeButton.h"

KaColorChangeButton::KaColorChangeButton (KaCallOutPort& callOutPort)
    : callOut (callOutPort)
{
}

KaColorChangeButton::~KaColorChangeButton()
{
    // The call-out may be a desktop window of its own and outlive the editor; a change message
    // still queued must not reach this button once it is gone.
    for (auto& selector : openSelectors)
    {
        if (selector != nullptr)
        {
            selector->removeChangeListener (this);
            callOut.close (selector.getComponent());
        }
    }
}

void KaColorChangeButton::clicked()
{
    // A selector deleted with its call-out leaves a null safe pointer; dropping those keeps the
    // list to live selectors.
    openSelectors.removeIf ([] (const auto& s)
                            { return s == nullptr; });

    auto selector = std::make_unique<juce::ColourSelector> (selectorFlags, 4, 7);
    selector->setName ("background");
    // Set without notification, so opening the selector does not itself count as a choice.
    selector->setCurrentColour (currentColour, juce::dontSendNotification);
    selector->addChangeListener (this);
    selector->setColour (juce::ColourSelector::backgroundColourId, juce::Colour (0x00000000));
    selector->setSize (300, 400);

    // The raw pointer is kept before ownership moves to the call-out port.
    openSelectors.add (selector.get());
    callOut.launch (std::move (selector), *this);
}

void KaColorChangeButton::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* selector = dynamic_cast<juce::ColourSelector*> (source);
    if (selector == nullptr)
        return;

    const auto colour = selector->getCurrentColour();
    currentColour = colour;
    setColour (juce::TextButton::buttonOnColourId, colour);
    setColour (juce::TextButton::buttonColourId, colour.withAlpha ((juce::uint8) 0x7f));
    // An opaque colour gives a negative int: 0xff121212 becomes -15592942.
    colourValue = (int) colour.getARGB();
}
