#pragma once

#include "platform/KaCallOutPort.h"

#include <juce_gui_extra/juce_gui_extra.h>

/** The base-colour swatch: a click opens a colour selector in a call-out, and every change made
    there becomes the current colour, the swatch's colours and the colour value (an ARGB int) that
    the main panel listens to. Its call-outs close when the button goes. Message thread. */
class KaColorChangeButton : public juce::TextButton
    , public juce::ChangeListener
{
public:
    explicit KaColorChangeButton (KaCallOutPort& callOutPort);
    ~KaColorChangeButton() override;

    /** Opens a selector at the current colour in a call-out pointing at the button. */
    void clicked() override;

    /** Takes the colour of a selector the button opened. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Void until the first choice, then the colour as a signed 32-bit ARGB int. */
    juce::Value colourValue;

    /** The last chosen colour (0xff121212 until the main panel sets it). */
    juce::Colour currentColour{ 0xff121212 };

    static constexpr int selectorFlags = juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop
                                         | juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace;

private:
    using juce::TextButton::clicked; // JUCE's modifier-key overload still calls ours

    KaCallOutPort& callOut;
    juce::Array<juce::Component::SafePointer<juce::ColourSelector>> openSelectors;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaColorChangeButton)
};
