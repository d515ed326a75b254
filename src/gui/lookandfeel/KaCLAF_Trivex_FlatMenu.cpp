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

void KaCLAF_Trivex_FlatMenu::drawPopupMenuItem (juce::Graphics& g,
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
    menuStyle().drawPopupMenuItem (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text, shortcutKeyText, icon, textColour);
}

juce::Font KaCLAF_Trivex_FlatMenu::getPopupMenuFont() { return KaCLAF_MenuStyle::popupMenuFont(); }

void KaCLAF_Trivex_FlatMenu::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    KaCLAF_MenuStyle::idealItemSize (*this, text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
}

void KaCLAF_Trivex_FlatMenu::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    menuStyle().drawComboBox (g, width, height, buttonX, buttonY, buttonW, buttonH, box);
}

juce::Font KaCLAF_Trivex_FlatMenu::getComboBoxFont (juce::ComboBox& box) { return menuStyle().comboBoxFont (box); }

void KaCLAF_Trivex_FlatMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    menuStyle().positionComboBoxText (*this, box, label);
}
