/*
 * Draws the editor's text buttons, alert windows, popup-menu backgrounds and tooltips, and
 * supplies the style that the menu base class is built with. drawButtonText places its text with
 * textAreaFor, which follows the plain text-button indents. The three alert fonts are all scaled
 * from getAlertWindowButtonHeight. createAlertWindow sets up buttons and shortcut keys, and
 * drawAlertBox then paints the window around the text layout that JUCE hands it. getTooltipBounds
 * and drawTooltip share layoutTooltipText, so the box that is measured and the text that is drawn
 * come out the same size.
 */
#include "KaCLAF_Trivex_Main.h"

const KaCLAF_MenuStyle& KaCLAF_Trivex_Main::menuStyle()
{
    // Built once on the first call as a function-local static and returned by reference, so the
    // base-class constructor and every instance share one object.
    static const KaCLAF_MenuStyle style{ "Medium", 0.55f, 1.3f, 0.3f, 0.63f, 0.2f };
    return style;
}

//==============================================================================
void KaCLAF_Trivex_Main::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // The passed backgroundColour is ignored; only the toggle state picks the colour, so hover and
    // press look like the resting state.
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
    // A plain rectangle over the whole button, without rounded corners or an outline.
    g.fillRect (button.getLocalBounds().toFloat());
}

juce::Rectangle<int> KaCLAF_Trivex_Main::textAreaFor (const juce::TextButton& button)
{
    const auto w = button.getWidth(), h = button.getHeight();
    // Worked example for a 100 x 28 button: yIndent = min(4, 8) = 4; cornerSize = 14; fontHeight =
    // round(0.6 x 19.6) = 12. An unconnected edge gets min(12, 2 + 7) = 9 and a connected one
    // min(12, 2 + 3) = 5. That gives an area of 82 x 20 at (9, 4).
    const auto yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) h));
    const auto cornerSize = juce::jmin (w, h) / 2;
    const auto fontHeight = juce::roundToInt (0.6f * (0.7f * (float) h));
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    return { leftIndent, yIndent, w - leftIndent - rightIndent, h - 2 * yIndent };
}

void KaCLAF_Trivex_Main::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (juce::Font ("Medium", 0.7f * (float) button.getHeight(), juce::Font::bold));
    // The colour comes from this look-and-feel rather than the button, so text colours set on a
    // single button have no effect here.
    g.setColour (findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));

    const auto area = textAreaFor (button);
    // Narrow buttons can get a width of zero or less from textAreaFor; they are left without text.
    if (area.getWidth() > 0)
        g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1);
}

//==============================================================================
juce::AlertWindow* KaCLAF_Trivex_Main::createAlertWindow (const juce::String& title,
                                                          const juce::String& message,
                                                          const juce::String& button1,
                                                          const juce::String& button2,
                                                          const juce::String& button3,
                                                          juce::MessageBoxIconType iconType,
                                                          int numButtons,
                                                          juce::Component* associatedComponent)
{
    // Ownership of the returned window passes to the caller.
    auto* window = new juce::AlertWindow (title, message, iconType, associatedComponent);
    window->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    window->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00000000));

    const juce::KeyPress escape (juce::KeyPress::escapeKey), enter (juce::KeyPress::returnKey);

    // A single button returns 0 and answers to both escape and return.
    if (numButtons == 1)
    {
        window->addButton (button1, 0, escape, enter);
        return window;
    }

    const auto shortcutFor = [] (const juce::String& text)
    {
        // The shortcut is the button label's first character, lower-cased, with no modifiers.
        return juce::KeyPress ((int) juce::CharacterFunctions::toLowerCase (text[0]), 0, 0);
    };
    const auto shortcut1 = shortcutFor (button1);
    auto shortcut2 = shortcutFor (button2);
    // When two labels share a first letter (for example "Save" and "Skip"), the second loses its
    // letter so one key cannot trigger both.
    if (shortcut1 == shortcut2)
        shortcut2 = juce::KeyPress();

    if (numButtons == 2)
    {
        // Two buttons: the first returns 1 and takes return, the second returns 0 and takes
        // escape.
        window->addButton (button1, 1, enter, shortcut1);
        window->addButton (button2, 0, escape, shortcut2);
    }
    else if (numButtons == 3)
    {
        // Three buttons return 1, 2 and 0. Escape goes to the third, no button is bound to return,
        // and the third gets no letter shortcut.
        window->addButton (button1, 1, shortcut1);
        window->addButton (button2, 2, shortcut2);
        window->addButton (button3, 0, escape);
    }

    return window;
}

void KaCLAF_Trivex_Main::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const auto W = (float) alert.getWidth(), H = (float) alert.getHeight();

    // Without a compositor the window is opaque: the translucent layers go over the editor's
    // background instead of over whatever the window's buffer held.
    if (!juce::Desktop::canUseSemiTransparentWindows())
        g.fillAll (juce::Colour (editorBackground));
    g.fillAll (juce::Colour (0xaa000000));

    // Example: a 200 x 100 alert with two buttons gets min(120, 130) = 120, and the inset limit
    // below then brings it to min(120, 92, 192) = 92.
    auto iconSize = juce::jmin (alert.getHeight() + 20, 130);
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

    // Wholly inside the 2-pixel outline, with a gap as wide.
    iconSize = juce::jmin (iconSize, alert.getHeight() - 2 * iconInset, alert.getWidth() - 2 * iconInset);
    const juce::Rectangle<int> iconRect (iconInset, iconInset, iconSize, iconSize);
    auto iconSpace = 0;

    // Very small windows can leave iconSize at zero or below; they get no icon and no text offset.
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon && iconSize > 0)
    {
        juce::Path icon;
        juce::uint32 colour;
        char character;
        const auto r = iconRect.toFloat();

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            colour = 0x55ff5555;
            character = '!';
            // A triangle with its apex at the top centre and its base along the icon's bottom
            // edge.
            icon.addTriangle (r.getX() + 0.5f * r.getWidth(), r.getY(), r.getRight(), r.getBottom(), r.getX(), r.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
        }
        else
        {
            const auto isInfo = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon;
            colour = isInfo ? 0x605555ff : 0x40b69900;
            character = isInfo ? 'i' : '?';
            icon.addEllipse (r);
        }

        juce::GlyphArrangement glyphs;
        // The character is set at 0.9 of the icon height, centred, and its outline is appended to
        // the same path as the shape.
        glyphs.addFittedText (juce::Font ((float) iconRect.getHeight() * 0.9f, juce::Font::bold),
                              juce::String::charToString ((juce::juce_wchar) (juce::uint8) character),
                              r.getX(),
                              r.getY(),
                              r.getWidth(),
                              r.getHeight(),
                              juce::Justification::centred,
                              1);
        glyphs.createPath (icon);
        // Even-odd filling makes the glyph cut a hole through the shape instead of filling over
        // it.
        icon.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (icon);
        // A fixed 80-pixel shift of the text, whatever the icon's actual size.
        iconSpace = 80;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, juce::Rectangle<int> (textArea.getX() + iconSpace, textArea.getY(), textArea.getWidth() - iconSpace, textArea.getHeight()).toFloat());

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // A 2-pixel stroke along the window's edge.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, W, H), 2.0f);

    // A quadrilateral that is wider at the top than at the bottom; with W = 400 it spans x 0..220
    // along the top and x 0..40 along the bottom.
    juce::Path sheen;
    sheen.startNewSubPath (0.0f, 0.0f);
    sheen.lineTo (0.55f * W, 0.0f);
    sheen.lineTo (0.1f * W, H);
    sheen.lineTo (0.0f, H);
    sheen.closeSubPath();
    g.setColour (juce::Colour (0x17ffffff));
    g.fillPath (sheen);
}

int KaCLAF_Trivex_Main::getAlertBoxWindowFlags()
{
    // windowHasTitleBar is left out, so the alert gets no native title bar.
    return juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasDropShadow;
}

int KaCLAF_Trivex_Main::getAlertWindowButtonHeight() { return 28; }

juce::Font KaCLAF_Trivex_Main::getAlertWindowTitleFont() { return { "Bold", (float) getAlertWindowButtonHeight() * 0.58f, juce::Font::bold }; }
juce::Font KaCLAF_Trivex_Main::getAlertWindowMessageFont() { return { "Bold", (float) getAlertWindowButtonHeight() * 0.57f, juce::Font::bold }; }
juce::Font KaCLAF_Trivex_Main::getAlertWindowFont() { return { "Bold", (float) getAlertWindowButtonHeight() * 0.40f, juce::Font::bold }; }

//==============================================================================
void KaCLAF_Trivex_Main::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x99));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

//==============================================================================
juce::TextLayout KaCLAF_Trivex_Main::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    // A fixed 13-pixel bold font, independent of any size the tooltip window passes.
    s.append (text, juce::Font (13.0f, juce::Font::bold), colour);

    juce::TextLayout layout;
    // Lines wrap at 400 pixels and are balanced in length, so a long tip becomes even lines rather
    // than one long line and a short remainder.
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    return layout;
}

juce::Rectangle<int> KaCLAF_Trivex_Main::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos, juce::Rectangle<int> parentArea)
{
    // The colour does not affect the measured size, so black serves for measuring.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // 14 pixels of horizontal padding and 6 of vertical padding around the text; the casts
    // truncate.
    const auto w = (int) (layout.getWidth() + 14.0f);
    const auto h = (int) (layout.getHeight() + 6.0f);

    // Example: with the parent spanning x 0..1000 and w = 100, a mouse at x = 700 puts the tip at
    // 588, and one at x = 300 puts it at 324.
    const auto x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - (w + 12) : screenPos.x + 24;
    const auto y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - (h + 6) : screenPos.y + 6;

    // Shifts the box back inside parentArea, and shrinks it if it is larger.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void KaCLAF_Trivex_Main::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    // The text is laid out again with the real colour, but with the same font and wrap width used
    // for measuring, so it fits the bounds from getTooltipBounds.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId)).draw (g, juce::Rectangle<float> ((float) width, (float) height));
}
