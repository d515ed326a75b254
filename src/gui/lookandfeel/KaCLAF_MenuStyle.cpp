/*
 * Holds the popup-item and combo-box drawing shared by two look-and-feels. The constants on the
 * struct set font ratios, the arrow inset and label room. Popup drawing gets colours, tick shape
 * and menu font through the LookAndFeel passed in, so one style object can serve any
 * look-and-feel. Combo-box drawing gets its colours from the box itself. positionComboBoxText asks
 * the look-and-feel for the font, which for KaCLAF_MenuLookAndFeel comes back to comboBoxFont
 * here.
 */
#include "KaCLAF_MenuStyle.h"

#include "KaCLAF_Base.h"

void KaCLAF_MenuStyle::drawPopupMenuItem (juce::LookAndFeel& laf,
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
                                          const juce::Colour* textColour) const
{
    const auto ah = area.getHeight(), aw = area.getWidth();

    // A separator is a 1-pixel line inset 5 pixels at each side, placed about halfway down. A
    // 9-high item removes roundToInt (4.0) = 4 rows, so the line sits at y + 4. jmin (1, height)
    // draws nothing when no rows remain.
    if (isSeparator)
    {
        auto r = juce::Rectangle<int> (area.getX() + 5, area.getY(), juce::jmax (aw - 10, 0), ah);
        r.removeFromTop (juce::jmin (juce::roundToInt (0.5f * (float) ah - 0.5f), ah));
        g.setColour (laf.findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x4c));
        g.fillRect (r.getX(), r.getY(), r.getWidth(), juce::jmin (1, r.getHeight()));
        return;
    }

    // An explicit per-item colour replaces the table's text colour, but not the highlighted text
    // colour.
    const auto baseText = textColour != nullptr ? *textColour : laf.findColour (juce::PopupMenu::textColourId);
    // The 1-pixel inset is the area the highlight fills and the area the text layout starts from.
    auto r = juce::Rectangle<int> (area.getX() + 1, area.getY() + 1, juce::jmax (aw - 2, 0), juce::jmax (ah - 2, 0));

    if (isActive && isHighlighted)
    {
        g.setColour (laf.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (laf.findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (baseText.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    // The side inset is a twentieth of the width, at most 5: 200 wide gives 5, 60 wide gives 3.
    const auto inset = juce::jmin (5, aw / 20);
    r = { r.getX() + inset, r.getY(), juce::jmax (r.getWidth() - 2 * inset, 0), r.getHeight() };

    // The font height is truncated, then capped by the inner height over D. For example, with F
    // 0.6 and D 2, a 24-high item gives 14, capped at 22 / 2 = 11.
    auto font = juce::Font (itemTypeface, (float) (int) ((float) ah * itemFontFactor), juce::Font::bold);
    const auto maxFontHeight = (float) r.getHeight() / itemFontCapDivisor;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // The icon column is as wide as the capped font height and is removed even when there is no
    // icon or tick, so every label starts at the same x.
    const auto iconArea = r.removeFromLeft (juce::jmin (juce::roundToInt (maxFontHeight), r.getWidth()));

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea.toFloat(), juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        // The tick is fitted, keeping its proportions, into the column narrowed by a fifth of its
        // width on each side.
        const auto tick = laf.getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0).toFloat(), true));
    }

    if (hasSubMenu)
    {
        // The submenu chevron is sized from the look-and-feel's menu font ascent, not the item
        // font. It is cut from the right before the text is placed, so the text does not run under
        // it.
        const auto arrowH = 0.6f * laf.getPopupMenuFont().getAscent();
        const auto strip = r.removeFromRight (juce::jmin ((int) arrowH, r.getWidth()));
        const auto x = (float) strip.getX();
        const auto halfH = (float) (r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.startNewSubPath (x, halfH - 0.5f * arrowH);
        arrow.lineTo (x + 0.6f * arrowH, halfH);
        arrow.lineTo (x, halfH + 0.5f * arrowH);
        g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    r.removeFromRight (juce::jmin (3, r.getWidth()));
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    // The shortcut shares the label's rectangle but is right-justified, at 0.75 of the item font
    // height and 0.95 horizontal scale.
    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r.toFloat(), juce::Justification::centredRight, true);
    }
}

juce::Font KaCLAF_MenuStyle::popupMenuFont()
{
    return juce::Font (17.0f);
}

void KaCLAF_MenuStyle::idealItemSize (juce::LookAndFeel& laf, const juce::String& text, bool isSeparator, int standardHeight, int& idealWidth, int& idealHeight)
{
    // A separator is 50 wide and a tenth of the standard height, or 10 when the menu sets no
    // height.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardHeight > 0 ? standardHeight / 10 : 10;
        return;
    }

    auto font = laf.getPopupMenuFont();

    // With a standard height of 18, the font is capped at 15, and the width is the text's width,
    // rounded up, plus 2 x 18. With no standard height, a 17-high font gives an item height of
    // roundToInt (22.1) = 22.
    if (standardHeight > 0)
    {
        if (font.getHeight() > (float) standardHeight / 1.2f)
            font.setHeight ((float) standardHeight / 1.2f);
        idealHeight = standardHeight;
    }
    else
    {
        idealHeight = juce::roundToInt (font.getHeight() * 1.3f);
    }

    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + 2 * idealHeight;
}

void KaCLAF_MenuStyle::drawComboBox (juce::Graphics& g, int width, int height, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) const
{
    const auto w = (float) width, h = (float) height;
    const auto bx = (float) buttonX, by = (float) buttonY, bw = (float) buttonW, bh = (float) buttonH;

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 1.0f);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 1.0f);

    juce::Path arrows;
    // The up and down triangles point away from a gap at mid-height: apexes at 25% and 75% of the
    // strip height, bases at 45% and 55%. Each base is inset by A x strip width on each side.
    arrows.addTriangle (bx + 0.5f * bw, by + 0.25f * bh, bx + (1.0f - arrowInset) * bw, by + 0.45f * bh, bx + arrowInset * bw, by + 0.45f * bh);
    arrows.addTriangle (bx + 0.5f * bw, by + 0.75f * bh, bx + (1.0f - arrowInset) * bw, by + 0.55f * bh, bx + arrowInset * bw, by + 0.55f * bh);

    g.setColour (box.findColour (juce::ComboBox::textColourId).withMultipliedAlpha (box.isEnabled() ? 0.6f : 0.3f));
    g.fillPath (arrows);
}

juce::Font KaCLAF_MenuStyle::comboBoxFont (const juce::ComboBox& box) const
{
    // The height is rounded to whole pixels, so K 0.5 on a 30-high box gives 15.
    const auto k = (float) juce::roundToInt (comboFontFactor * (float) box.getHeight());
    if (comboFontInPoints)
        return KaCLAF_Base::fontWithPointHeight ("Bold", k, juce::Font::bold);
    return { "Bold", k, juce::Font::bold };
}

void KaCLAF_MenuStyle::positionComboBoxText (juce::LookAndFeel& laf, juce::ComboBox& box, juce::Label& label) const
{
    const auto w = box.getWidth(), h = box.getHeight();
    // The label is 3% shorter than the box, rounded. For a 30-high box that is 29, placed at y 1.
    // The label width leaves roundToInt (R x width) free at the right for the arrows.
    const auto labelHeight = h - juce::roundToInt (0.03f * (float) h);
    // Two pixels down, but never past the box's bottom, which would cut the text of a small box.
    label.setBounds (1, juce::jlimit (0, 2, h - labelHeight), w - juce::roundToInt (comboFreeRight * (float) w), labelHeight);
    // The font comes through the look-and-feel's virtual getComboBoxFont. A minimum scale of 0.1
    // lets long item names squeeze a long way before being cut.
    label.setFont (laf.getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setMinimumHorizontalScale (0.1f);
}
