#pragma once

#include "KaCLAF_MenuLookAndFeel.h"

/** Combo boxes of the filter pages and effect slots, and the drop-down lists they open: the
    editor look-and-feel's menus with bolder, larger item text and a double background fill.
*/
class KaCLAF_Trivex_FlatMenu : public KaCLAF_MenuLookAndFeel
{
public:
    KaCLAF_Trivex_FlatMenu()
        : KaCLAF_MenuLookAndFeel (menuStyle())
    {
    }
    ~KaCLAF_Trivex_FlatMenu() override = default;

    /** Translucent black, then the own background colour; no outline. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    /** The constants this class draws its menus and combo boxes with. */
    [[nodiscard]] static const KaCLAF_MenuStyle& menuStyle();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_Trivex_FlatMenu)
};
