/*
 * Declares a look-and-feel that keeps a const reference to one KaCLAF_MenuStyle. It routes
 * popup-item painting, item sizing, and combo-box painting, font and label placement through that
 * style. Nothing is copied, so several look-and-feels can share a single style object, and any
 * change to that object shows at the next paint.
 */
#pragma once

#include "KaCLAF_Base.h"
#include "KaCLAF_MenuStyle.h"

/** A look-and-feel that draws its popup menus and combo boxes with one `KaCLAF_MenuStyle`; the
    derived class paints the menu background. */
class KaCLAF_MenuLookAndFeel : public KaCLAF_Base
{
public:
    /** `style` must outlive the look-and-feel. */
    explicit KaCLAF_MenuLookAndFeel (const KaCLAF_MenuStyle& style)
        : itemStyle (style)
    {
    }
    ~KaCLAF_MenuLookAndFeel() override = default;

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

    /* Separators and items are both sized by the shared style, which caps the font to fit
       standardMenuItemHeight. */
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth, int& idealHeight) override;

    /* The definition ignores isButtonDown. */
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

private:
    /* This reference is bound once in the constructor. Passing a temporary style would leave it
       dangling after construction. */
    const KaCLAF_MenuStyle& itemStyle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_MenuLookAndFeel)
};
