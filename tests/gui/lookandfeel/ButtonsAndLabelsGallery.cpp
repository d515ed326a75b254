/*
 * Builds gallery sheets of the text buttons and labels, each drawn by one of the custom
 * look-and-feel classes with colours taken from a shared theme. Every entry passes through one of
 * two helpers. addButton makes a throwaway juce::TextButton, attaches the look-and-feel, sets its
 * toggle state and colours, and hands it to the sheet. addLabel does the same for a juce::Label
 * and adds one rendered image. Both helpers detach the look-and-feel before returning, so the
 * look-and-feel objects declared in each sheet body are only borrowed for the call.
 */
#include "gui/lookandfeel/KaCLAF_ColorButton.h"
#include "gui/lookandfeel/KaCLAF_FlatPushButton.h"
#include "gui/lookandfeel/KaCLAF_FxButton.h"
#include "gui/lookandfeel/KaCLAF_MenuButton.h"
#include "gui/lookandfeel/KaCLAF_ModExpButton.h"
#include "gui/lookandfeel/KaCLAF_PowerButton.h"
#include "gui/lookandfeel/KaCLAF_TooltipLabel.h"
#include "gui/lookandfeel/KaTrivex_CLAF_RndParamLabel.h"
#include "gui/lookandfeel/KaTrivex_CLAF_SectionLabel.h"
#include "gui/lookandfeel/KaTrivex_CommonColor.h"
#include "support/Gallery.h"

namespace
{
// These namespace-scope constants are built once and read by the colour lambdas below, which can
// use them without capturing anything.
const KaTrivex_CommonColor theme;
const juce::Colour base = theme.getBaseColour();

// Sets all four TextButton colour ids in one call, so each gallery row states its off and on fill
// colours and its off and on text colours side by side.
void colourButton (juce::TextButton& b, juce::Colour off, juce::Colour on, juce::Colour textOff, juce::Colour textOn)
{
    b.setColour (juce::TextButton::buttonColourId, off);
    b.setColour (juce::TextButton::buttonOnColourId, on);
    b.setColour (juce::TextButton::textColourOffId, textOff);
    b.setColour (juce::TextButton::textColourOnId, textOn);
}

/** One row of states for a text button drawn by `laf`. */
void addButton (katest::GallerySheet& sheet, juce::LookAndFeel& laf, const juce::String& caption, const juce::String& text, int w, int h, bool on, const std::function<void (juce::TextButton&)>& colour)
{
    juce::TextButton b (text);
    b.setSize (w, h);
    b.setLookAndFeel (&laf);
    // dontSendNotification changes the toggle state without calling any listener or onClick, so
    // the off and on rows differ only in how they are drawn.
    b.setToggleState (on, juce::dontSendNotification);
    // Colours are applied after the look-and-feel is attached and the state is set, so the
    // callback works on the finished button.
    colour (b);
    sheet.addStates (caption, b);
    // Clearing the look-and-feel before the local button is destroyed leaves no component
    // referring to the caller's look-and-feel object.
    b.setLookAndFeel (nullptr);
}

void addLabel (katest::GallerySheet& sheet, juce::LookAndFeel& laf, const juce::String& text, int w, int h, juce::Colour background, juce::Colour textColour, juce::Justification justification = juce::Justification::centred)
{
    juce::Label label ({}, text);
    label.setSize (w, h);
    label.setLookAndFeel (&laf);
    label.setJustificationType (justification);
    label.setColour (juce::Label::backgroundColourId, background);
    label.setColour (juce::Label::textColourId, textColour);
    // Captions are cut to 24 characters, so the long tooltip strings in the Labels sheet get short
    // captions while the label itself still draws the full text.
    sheet.add (text.substring (0, 24), katest::renderComponent (label, 2.0f));
    label.setLookAndFeel (nullptr);
}
} // namespace

KATEST_GALLERY_SHEET (PushAndColourButtons)
{
    KaCLAF_FlatPushButton push;
    // This gives two entries, captioned "push R" and "push C".
    for (auto* text : { "R", "C" })
        addButton (sheet, push, juce::String ("push ") + text, text, 20, 16, false, [] (juce::TextButton& b)
                   { colourButton (b, base.withAlpha ((juce::uint8) 0x66), base.brighter (0.2f), base.withAlpha ((juce::uint8) 0xb3), theme.themeColour[2].darker (0.1f)); });

    KaCLAF_ColorButton swatch;
    // There are three swatches. Each caption shows the colour as hex without alpha, and the off
    // colour is the same colour at reduced alpha.
    for (auto colour : { base, juce::Colour (0xffd2597a), juce::Colour (0xff8ad259) })
        addButton (sheet, swatch, "swatch " + colour.toDisplayString (false), "ignored", 40, 20, false, [colour] (juce::TextButton& b)
                   { colourButton (b, colour.withAlpha ((juce::uint8) 0x7f), colour, juce::Colours::red, juce::Colours::red); });
}

KATEST_GALLERY_SHEET (PowerAndDepthCurveButtons)
{
    KaCLAF_PowerButton power;
    // Two sizes, times off and on, times two colourings, gives eight entries. The text is empty,
    // so only the button body is drawn.
    for (auto size : { juce::Point<int> (20, 20), juce::Point<int> (30, 20) })
        for (auto on : { false, true })
        {
            // The text colours are default-constructed because these buttons carry no text.
            addButton (sheet, power, juce::String ("fx power ") + size.toString() + (on ? " on" : " off"), {}, size.x, size.y, on, [] (juce::TextButton& b)
                       { colourButton (b, base.withAlpha ((juce::uint8) 0x38), base.brighter (0.3f).withAlpha ((juce::uint8) 0x99), {}, {}); });
            addButton (sheet, power, juce::String ("filter power ") + size.toString() + (on ? " on" : " off"), {}, size.x, size.y, on, [] (juce::TextButton& b)
                       { colourButton (b, theme.themeColour[0], base.brighter (0.15f), {}, {}); });
        }

    KaCLAF_ModExpButton modExp;
    // These are the off and on rows of the same captioned button.
    for (auto on : { false, true })
        addButton (sheet, modExp, juce::String ("Mod Dep Exp") + (on ? " on" : " off"), "Mod Dep Exp", 90, 22, on, [] (juce::TextButton& b)
                   { colourButton (b, theme.themeColour[0], juce::Colour (0xffcccccc), juce::Colour (0xff585858), juce::Colour (0xff121212)); });
}

KATEST_GALLERY_SHEET (Labels)
{
    KaTrivex_CLAF_SectionLabel section;
    for (auto* text : { "LFO", "Formant 2", "EQ", "Randomizer", "Input" })
        addLabel (sheet, section, text, 90, 20, juce::Colour (0xff707070), juce::Colour (0xffbfbfbf));
    addLabel (sheet, section, "1.20 kHz", 80, 18, juce::Colour (0x00000000), juce::Colour (0xffb0b0b0));
    // newRow puts the tooltip labels on their own line of the sheet.
    sheet.newRow();

    KaCLAF_TooltipLabel tooltip;
    // Both tooltips use a transparent background and centredLeft justification. The second is only
    // 220 px wide for a much longer string, which shows how overflowing text is drawn.
    addLabel (sheet, tooltip, "Mix/DryWet  :  set the mix(dry/wet) value", 420, 18, juce::Colour (0x00ffffff), juce::Colour (0xafffffff), juce::Justification::centredLeft);
    addLabel (sheet, tooltip, "Cutoff  :  sets the cutoff frequency of the filter; drag up and down or turn the mouse wheel", 220, 18, juce::Colour (0x00ffffff), juce::Colour (0xafffffff), juce::Justification::centredLeft);
    sheet.newRow();

    // SharedResourcePointer gives one instance shared with every other holder of this type and
    // frees it when the last holder goes. get() hands addLabel a reference to it.
    const juce::SharedResourcePointer<KaTrivex_CLAF_RndParamLabel> caption;
    for (auto* text : { "Filter", "AmpPan", "Mod1", "Mod2", "FX1", "FX2" })
        addLabel (sheet, caption.get(), text, 60, 16, base.brighter (0.3f), theme.themeColour[2].darker (0.1f));
}

KATEST_GALLERY_SHEET (MenuBarButtons)
{
    KaCLAF_MenuButton menu;
    // These are text and width pairs. The preset name at 120 px cannot fit, and "<" and ">" are
    // the exact texts that KaCLAF_ChevronIcon::isChevronText accepts.
    const std::pair<const char*, int> buttons[]{ { "ver 1.1.2", 70 }, { "Menu", 60 }, { "Init", 160 }, { "A very long preset name that will not fit", 120 }, { "<", 24 }, { ">", 24 }, { "Save", 60 }, { "Save As", 70 }, { "Undo", 40 }, { "Redo", 40 } };
    for (const auto& [text, width] : buttons)
        addButton (sheet, menu, text, text, width, 24, false, [] (juce::TextButton& b)
                   { colourButton (b, theme.themeColour[0], juce::Colour (0xddffffff), theme.themeColour[1], juce::Colour (0xff121212)); });
}

KATEST_GALLERY_SHEET (EffectOptionButtons)
{
    KaCLAF_FxButton fx;
    // Seven keys, each in the off and on state, give fourteen entries. The key serves as both the
    // caption stem and the button text.
    for (auto* key : { "sync", "lphp", "offon", "width", "sprd", "+-", "---" })
        for (auto on : { false, true })
            addButton (sheet, fx, juce::String (key) + (on ? " on" : " off"), key, 60, 20, on, [] (juce::TextButton& b)
                       { colourButton (b, base.withAlpha ((juce::uint8) 0x3f), base.brighter (0.4f).withAlpha ((juce::uint8) 0x8c), base.withAlpha ((juce::uint8) 0x4f), juce::Colour (0xff080808)); });
}
