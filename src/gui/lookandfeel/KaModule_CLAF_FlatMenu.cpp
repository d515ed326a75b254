/*
 * Gives the flat menu its fixed style and a popup background framed by a faint one-pixel line.
 */
#include "KaModule_CLAF_FlatMenu.h"

const KaCLAF_MenuStyle& KaModule_CLAF_FlatMenu::menuStyle()
{
    // A function-local static is built on the first call and lives until program exit, so every
    // instance can share the one style object passed to its base constructor.
    static const KaCLAF_MenuStyle style{ "Exo2 Medium", 0.75f, 1.2f, 0.3f, 0.63f, 0.2f, true };
    return style;
}

void KaModule_CLAF_FlatMenu::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (frameAlpha));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}
