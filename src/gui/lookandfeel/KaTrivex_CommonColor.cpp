#include "KaTrivex_CommonColor.h"

const std::array<juce::Colour, KaTrivex_CommonColor::numThemeColours>& KaTrivex_CommonColor::getDefaultThemeColours()
{
    static const std::array<juce::Colour, numThemeColours> defaults{ {
        juce::Colour (0xff000000), // outlines, dark fills
        juce::Colour (0xff616161), // title grey
        juce::Colour (0xff2f3337), // panel background
        juce::Colour (0xff0b0d0e), // selector rows
        juce::Colour (0xff59bed2), // base colour
        juce::Colour (0xff121212), // near-black
        juce::Colour (0xff606060), // step panel grey
        juce::Colour (0x50eb6ea0), // translucent pink
    } };
    return defaults;
}

KaTrivex_CommonColor::KaTrivex_CommonColor()
    : themeColour (getDefaultThemeColours())
{
}
