#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Hands folders and web addresses to the desktop's default applications. Message thread. */
class KaShellPort
{
public:
    virtual ~KaShellPort() = default;

    /** Shows `folder` in the file browser. False when it is not an existing folder, so the caller
        can say the folder was not found. Otherwise true, and `onFailed` runs on the message thread
        when the file browser cannot be started or its launcher ends with a failure status: at
        once, or later, but never once this port has been deleted. */
    virtual bool openFolder (const juce::File& folder, std::function<void()> onFailed) = 0;

    /** Opens an http or https `address` in the default web browser; false for any other address
        or when nothing could be started. */
    virtual bool openWebAddress (const juce::URL& address) = 0;
};
