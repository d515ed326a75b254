#include "platform/KaDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kadisplay
{
// JUCE lists no displays when it could not open the X connection.
bool isAvailable() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }
} // namespace kadisplay
