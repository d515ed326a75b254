#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The popup-menu and combo-box drawing shared by the editor look-and-feel and the flat menu
    look-and-feel, which differ only in these constants and in the menu background. Popup colours
    come from the look-and-feel's own table, combo-box colours from the combo box.
*/
struct KaCLAF_MenuStyle
{
    juce::String itemTypeface;      // typeface key of the item font
    float itemFontFactor;           // F: item font height per item height
    float itemFontCapDivisor;       // D: cap on the font, inner item height / D
    float arrowInset;               // A: combo-box arrow inset per arrow-strip width
    float comboFontFactor;          // K: combo-box font height per box height
    float comboFreeRight;           // R: share of the box width kept free at the right of the text
    bool comboFontInPoints = false; // the combo-box height K x H is an em (point) height, not a font height

    /** Paints one item or separator of a popup menu. */
    void drawPopupMenuItem (juce::LookAndFeel& laf,
                            juce::Graphics& g,
                            const juce::Rectangle<int>& area,
                            bool isSeparator,
                            bool isActive,
                            bool isHighlighted,
                            bool isTicked,
                            bool hasSubMenu,
                            const juce::String& text,
                            const juce::String& shortcutKeyText,
                            const juce::Drawable* icon,
                            const juce::Colour* textColour) const;

    /** The default typeface, 17 high, plain. */
    [[nodiscard]] static juce::Font popupMenuFont();

    /** Sizes one item; `standardHeight` 0 means the menu sets none. */
    static void idealItemSize (juce::LookAndFeel& laf, const juce::String& text, bool isSeparator, int standardHeight, int& idealWidth, int& idealHeight);

    /** Box, outline and the two arrow triangles; no text. */
    void drawComboBox (juce::Graphics& g, int width, int height, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) const;

    /** "Bold", bold, roundToInt (K x box height) high (as an em height when comboFontInPoints). */
    [[nodiscard]] juce::Font comboBoxFont (const juce::ComboBox& box) const;

    /** Places, fonts and justifies the combo box's text label. */
    void positionComboBoxText (juce::LookAndFeel& laf, juce::ComboBox& box, juce::Label& label) const;
};
