/*
 * Shared setup helpers for a step editor's control strip. They configure the number boxes, shift
 * arrows and speed menu on a given parent, build the menu icon, hold the speed labels, and read
 * tree properties with fallbacks. No function keeps state apart from the two static arrays of
 * text; each acts only on the component, look and feel or tree it is passed.
 */
#include "KaStepStripParts.h"

#include <cmath>

void KaStepStripParts::setupNumberBox (juce::Component& parent, juce::Slider& box, juce::LookAndFeel& lookAndFeel, const juce::String& name, const juce::String& id, const juce::String& tooltip)
{
    parent.addAndMakeVisible (box);
    box.setLookAndFeel (&lookAndFeel);
    // A rotary slider with no text box, dragged up and down, so the look and feel draws the number
    // and a vertical drag changes it.
    box.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    box.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // The arc runs from 1.3π to 2.7π, a span of 1.4π.
    box.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, false);
    box.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    box.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
    box.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xffaaaaaa));
    box.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffd0d0d0));
    box.setName (name);
    box.setComponentID (id);
    box.setTooltip (tooltip);
}

void KaStepStripParts::setupArrowButton (juce::Component& parent, juce::TextButton& button, juce::LookAndFeel& lookAndFeel)
{
    parent.addAndMakeVisible (button);
    button.setName ("Arrow Button");
    button.setTooltip ("Shift Arrow  :  shift step values left / right");
    button.setLookAndFeel (&lookAndFeel);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffdddddd));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff080808));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffdddddd));
}

void KaStepStripParts::setupSpeedMenu (juce::Component& parent, juce::ComboBox& menu, KaModule_CLAF_FlatMenu& lookAndFeel)
{
    parent.addAndMakeVisible (menu);
    menu.setName ("Loop Speed");
    menu.setLookAndFeel (&lookAndFeel);
    menu.setEditableText (false);
    menu.setJustificationType (juce::Justification::centredLeft);
    menu.setScrollWheelEnabled (true);
    menu.setTooltip ("Speed  :  sets the running speed of the sequencer");
    menu.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00202020));
    menu.setColour (juce::ComboBox::textColourId, juce::Colour (0xffdddddd));
    menu.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff505050));
    const auto& texts = getSpeedTexts();
    // Item IDs start at 1 because a ComboBox uses 0 for no selection: text index 6 ("1/8") is ID
    // 7.
    for (int i = 0; i < texts.size(); ++i)
        menu.addItem (texts[i], i + 1);
    // These popup colours are set on the shared look and feel, so they apply to every menu that
    // uses it.
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff121212));
    lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffdddddd));
    lookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff010101));
    lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff9f9f9f));
}

std::unique_ptr<juce::Drawable> KaStepStripParts::makeMenuIcon()
{
    static const char* const svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
                                   R"(<rect x="0" y="16" width="512" height="96" fill="#ffffff"/>)"
                                   R"(<rect x="0" y="208" width="512" height="96" fill="#ffffff"/>)"
                                   R"(<rect x="0" y="400" width="512" height="96" fill="#ffffff"/></svg>)";
    // If parsing fails the caller receives null and has to cope without an icon.
    if (auto xml = juce::parseXML (svg))
        return juce::Drawable::createFromSVG (*xml);
    return nullptr;
}

const juce::StringArray& KaStepStripParts::getSpeedTexts()
{
    // There are 25 entries, matching numSpeeds, and the index is the order the menu shows; the
    // default index 6 is "1/8".
    static const juce::StringArray texts{ "1/32", "1/16T", "1/32D", "1/16", "1/8T", "1/16D", "1/8", "1/4T", "1/8D", "1/4", "1/2T", "1/4D", "1/2", "1/1T", "1/2D", "1/1", "2/1T", "1/1D", "2/1", "4/1T", "2/1D", "4/1", "8/1", "16/1", "32/1" };
    return texts;
}

void KaStepStripParts::setupWindowBoxes (juce::Component& parent, juce::Slider& startBox, juce::Slider& sizeBox, juce::Slider& swingBox, juce::LookAndFeel& lookAndFeel)
{
    // Not stopping at the ends: a drag past 15 goes on at 0.
    setupNumberBox (parent, startBox, lookAndFeel, "Start ", "stepstart", "Start  :  sets the sequencer start position");
    setupNumberBox (parent, sizeBox, lookAndFeel, "Size ", "stepsize", "Size  :  sets the step size");
    setupNumberBox (parent, swingBox, lookAndFeel, "Swing", "swing", "Swing  :  sets the swing depth");
    // The parameters' ranges, so a tree applies sensibly before binding.
    startBox.setRange (0.0, 15.0, 1.0);
    sizeBox.setRange (0.0, 15.0, 1.0);
    swingBox.setRange (0.0, 1.0);
}

void KaStepStripParts::setupArrowButtons (juce::Component& parent, juce::TextButton& leftArrow, juce::TextButton& rightArrow, juce::LookAndFeel& lookAndFeel)
{
    setupArrowButton (parent, leftArrow, lookAndFeel);
    setupArrowButton (parent, rightArrow, lookAndFeel);
    leftArrow.setButtonText ("<");
    rightArrow.setButtonText (">");
}

double KaStepStripParts::readFinite (const juce::ValueTree& tree, const juce::Identifier& name, double fallback)
{
    // A missing property yields the fallback, and so does a non-finite one such as NaN, which the
    // isfinite test catches.
    const double d = (double) tree.getProperty (name, fallback);
    return std::isfinite (d) ? d : fallback;
}

int KaStepStripParts::readSpeedIndex (const juce::ValueTree& tree, int numSpeeds, int defaultIndex)
{
    // A speed the menu does not hold would clear it, and the attachment would then write 0
    // ("1/32"): treat it as missing instead.
    const double spd = readFinite (tree, "spd", (double) defaultIndex);
    // 6.7 becomes 6, while 25, -1 or a missing value becomes defaultIndex.
    return spd >= 0.0 && spd < (double) numSpeeds ? (int) spd : defaultIndex;
}
