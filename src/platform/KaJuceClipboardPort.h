/*
 * Declares the clipboard port over juce::SystemClipboard; instances cannot be copied and are
 * tracked by JUCE's leak detector.
 */
#pragma once

#include "platform/KaClipboardPort.h"

/** KaClipboardPort over juce::SystemClipboard. */
class KaJuceClipboardPort : public KaClipboardPort
{
public:
    KaJuceClipboardPort() = default;

    bool copyText (const juce::String& text) override;
    [[nodiscard]] juce::String readText() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaJuceClipboardPort)
};
