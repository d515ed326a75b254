/*
 * Both operations check for a display first, so without one copying returns false and reading
 * returns empty text, never reaching juce::SystemClipboard.
 */
#include "platform/KaJuceClipboardPort.h"

#include "platform/KaDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

bool KaJuceClipboardPort::copyText (const juce::String& text)
{
    if (!kadisplay::isAvailable())
        return false;

    juce::SystemClipboard::copyTextToClipboard (text);
    return true;
}

juce::String KaJuceClipboardPort::readText()
{
    if (!kadisplay::isAvailable())
        return {};

    return juce::SystemClipboard::getTextFromClipboard();
}
