#pragma once

#include "KaCLAF_MenuLookAndFeel.h"

/** The editor's own look-and-feel: installed as JUCE's default while an editor is open (alert
    windows, plain text buttons, tooltips, every typeface) and given to the editor's popup menus.
    Stateless apart from the colours its owner sets.
*/
class KaCLAF_Trivex_Main : public KaCLAF_MenuLookAndFeel
{
public:
    KaCLAF_Trivex_Main()
        : KaCLAF_MenuLookAndFeel (menuStyle())
    {
    }
    ~KaCLAF_Trivex_Main() override = default;

    /** Fills the button in its (on) colour; hover, press, focus and enablement change nothing. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;

    /** "Medium" bold text at 0.7 of the height in this look-and-feel's own text colours, indented
        like JUCE's plain text buttons. */
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    /** Where a text button's text goes: indented by the font and corner size, less at connected
        edges. A width of 0 or less draws no text. */
    [[nodiscard]] static juce::Rectangle<int> textAreaFor (const juce::TextButton& button);

    /** A new alert window (owned by the caller) with transparent buttons and shortcut keys. */
    juce::AlertWindow* createAlertWindow (const juce::String& title,
                                          const juce::String& message,
                                          const juce::String& button1,
                                          const juce::String& button2,
                                          const juce::String& button3,
                                          juce::MessageBoxIconType iconType,
                                          int numButtons,
                                          juce::Component* associatedComponent) override;

    /** Translucent black window (over the editor's background where windows cannot be
        translucent), cut-out icon inside the box, text, 2-pixel outline and a diagonal sheen. */
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;

    /** The editor's own background, under an alert box that cannot be translucent. */
    static constexpr juce::uint32 editorBackground = 0xff000000;
    /** Distance of the alert icon from the box's edges. */
    static constexpr int iconInset = 4;

    /** Appears on the taskbar, with a drop shadow. */
    int getAlertBoxWindowFlags() override;

    /** 28 pixels. */
    int getAlertWindowButtonHeight() override;

    /** "Bold", bold, 0.58 / 0.57 / 0.40 of the button height (16.24, 15.96, 11.2). */
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    /** Own background colour, then a 1-pixel outline in the text colour at alpha 0x99. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    /** Beside the mouse, away from the nearer half of the parent area, inside it. */
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos, juce::Rectangle<int> parentArea) override;

    /** Plain background, centred balanced text. */
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** The constants this class draws its menus and combo boxes with. */
    [[nodiscard]] static const KaCLAF_MenuStyle& menuStyle();

private:
    static juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_Trivex_Main)
};
