#pragma once

#include "KaCLAF_Base.h"
#include "KaCLAF_MenuStyle.h"

/** Combo boxes of the filter pages and effect slots, and the drop-down lists they open: the
    editor look-and-feel's menus with bolder, larger item text and a double background fill.
*/
class KaCLAF_Trivex_FlatMenu : public KaCLAF_Base
{
public:
    KaCLAF_Trivex_FlatMenu() = default;
    ~KaCLAF_Trivex_FlatMenu() override = default;

    /** Translucent black, then the own background colour; no outline. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    void drawPopupMenuItem (juce::Graphics&,
                            const juce::Rectangle<int>& area,
                            bool isSeparator,
                            bool isActive,
                            bool isHighlighted,
                            bool isTicked,
                            bool hasSubMenu,
                            const juce::String& text,
                            const juce::String& shortcutKeyText,
                            const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    /** The default typeface, 17 high, plain. */
    juce::Font getPopupMenuFont() override;

    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    /** The constants this class draws its menus and combo boxes with. */
    [[nodiscard]] static const KaCLAF_MenuStyle& menuStyle();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_Trivex_FlatMenu)
};
