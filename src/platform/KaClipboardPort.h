#pragma once

#include <juce_core/juce_core.h>

/** The system clipboard as plain UTF-8 text. Message thread. */
class KaClipboardPort
{
public:
    virtual ~KaClipboardPort() = default;

    /** Replaces the clipboard's content with `text`; false when there is no clipboard to write. */
    virtual bool copyText (const juce::String& text) = 0;

    /** The clipboard's text; empty when it holds none or there is no clipboard. */
    [[nodiscard]] virtual juce::String readText() = 0;
};
