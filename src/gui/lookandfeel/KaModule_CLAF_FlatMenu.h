#pragma once

#include "KaCLAF_MenuLookAndFeel.h"

/** Combo boxes of the modulator editors and the menus they open: a flat box with a double triangle
    at its right end, and a flat menu with a faint one-pixel frame.
*/
class KaModule_CLAF_FlatMenu : public KaCLAF_MenuLookAndFeel
{
public:
    KaModule_CLAF_FlatMenu()
        : KaCLAF_MenuLookAndFeel (menuStyle())
    {
    }
    ~KaModule_CLAF_FlatMenu() override = default;

    /** The own background colour, framed by the own text colour at alpha 0x66. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    /** The constants this class draws its menus and combo boxes with. */
    [[nodiscard]] static const KaCLAF_MenuStyle& menuStyle();

    /** Alpha byte of the menu frame. */
    static constexpr juce::uint8 frameAlpha = 0x66;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaModule_CLAF_FlatMenu)
};
