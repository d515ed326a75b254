#pragma once

/** Whether the editor's desktop services can be used in this process. */
namespace kadisplay
{
/** True when JUCE found a display. Without one the clipboard, message boxes, choosers and call-out
    boxes would dereference a missing X connection, so the platform ports do nothing instead.
    Message thread. */
[[nodiscard]] bool isAvailable();
} // namespace kadisplay
