/*
 * Forwards every popup-menu and combo-box hook to the KaCLAF_MenuStyle held by reference. Where
 * the style needs colours, the tick shape or fonts, it passes *this. The style reads fonts back
 * through the virtual getters, so overriding getPopupMenuFont or getComboBoxFont in a derived
 * class also changes item sizing and label fonts.
 */
#include "KaCLAF_MenuLookAndFeel.h"

void KaCLAF_MenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g,
                                                const juce::Rectangle<int>& area,
                                                bool isSeparator,
                                                bool isActive,
                                                bool isHighlighted,
                                                bool isTicked,
                                                bool hasSubMenu,
                                                const juce::String& text,
                                                const juce::String& shortcutKeyText,
                                                const juce::Drawable* icon,
                                                const juce::Colour* textColour)
{
    // Colours come from this look-and-feel's colour table, not from the menu component, so colours
    // must be set here.
    itemStyle.drawPopupMenuItem (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text, shortcutKeyText, icon, textColour);
}

juce::Font KaCLAF_MenuLookAndFeel::getPopupMenuFont() { return KaCLAF_MenuStyle::popupMenuFont(); }

void KaCLAF_MenuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // idealItemSize starts from getPopupMenuFont, called virtually, so item widths follow any
    // override.
    KaCLAF_MenuStyle::idealItemSize (*this, text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
}

// The pressed flag is dropped, so the box looks the same pressed or not.
void KaCLAF_MenuLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    itemStyle.drawComboBox (g, width, height, buttonX, buttonY, buttonW, buttonH, box);
}

juce::Font KaCLAF_MenuLookAndFeel::getComboBoxFont (juce::ComboBox& box) { return itemStyle.comboBoxFont (box); }

void KaCLAF_MenuLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    itemStyle.positionComboBoxText (*this, box, label);
}
