#pragma once

#include <juce_core/juce_core.h>

/** Hands folders and web addresses to the desktop's default applications. Message thread. */
class KaShellPort
{
public:
    virtual ~KaShellPort() = default;

    /** Shows `folder` in the file browser. False when it is not an existing folder or nothing
        could be started, so the caller can say the folder was not found. */
    virtual bool openFolder (const juce::File& folder) = 0;

    /** Opens an http or https `address` in the default web browser; false for any other address
        or when nothing could be started. */
    virtual bool openWebAddress (const juce::URL& address) = 0;
};
