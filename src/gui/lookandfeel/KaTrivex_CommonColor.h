#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The eight theme colours every panel carries, "theme colour 0..7". Entry 4 is the user's base
    colour; panels derive nearly all widget colours from it with JUCE's colour arithmetic.
*/
struct KaTrivex_CommonColor
{
    static constexpr int numThemeColours = 8;
    static constexpr int baseColourIndex = 4;

    /** The shared defaults: 0xff000000, 0xff616161, 0xff2f3337, 0xff0b0d0e, 0xff59bed2 (base),
        0xff121212, 0xff606060, 0x50eb6ea0. */
    [[nodiscard]] static const std::array<juce::Colour, numThemeColours>& getDefaultThemeColours();

    /** Every entry at its default. */
    KaTrivex_CommonColor();

    /** Theme colour 4, the base colour. */
    [[nodiscard]] juce::Colour getBaseColour() const noexcept { return themeColour[baseColourIndex]; }

    std::array<juce::Colour, numThemeColours> themeColour;
};
