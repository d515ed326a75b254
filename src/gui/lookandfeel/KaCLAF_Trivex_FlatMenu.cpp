/*
 * Supplies the flat menu's style constants and paints each popup background as a translucent black
 * layer under the own background colour.
 */
#include "KaCLAF_Trivex_FlatMenu.h"

const KaCLAF_MenuStyle& KaCLAF_Trivex_FlatMenu::menuStyle()
{
    static const KaCLAF_MenuStyle style{ "Bold", 0.75f, 1.2f, 0.33f, 0.6f, 0.25f };
    return style;
}

void KaCLAF_Trivex_FlatMenu::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (juce::Colour (0x1e000000));
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}
