/*
 * Paints the menu-bar buttons for one instance that many buttons can share. drawButtonBackground
 * checks the button's size against the cached one and rebuilds the rectangles and triangles when
 * they differ. It then fills the base, fills the inner area while pressed, draws two frames, and
 * for "<" or ">" fills the matching triangle. drawButtonText then draws the Undo/Redo icon or bold
 * text into the textArea that the background pass left behind. JUCE's TextButton paints the
 * background before the text, so the text pass always sees geometry for the current size.
 */
#include "KaCLAF_MenuButton.h"

#include "KaTrivexResources.h"

KaCLAF_MenuButton::IconData KaCLAF_MenuButton::undoIconData() noexcept
{
    return { KaTrivexResources::undoIconData_bin, (size_t) KaTrivexResources::undoIconData_binSize };
}

KaCLAF_MenuButton::IconData KaCLAF_MenuButton::redoIconData() noexcept
{
    return { KaTrivexResources::redoIconData_bin, (size_t) KaTrivexResources::redoIconData_binSize };
}

// Parses the embedded outline into a fresh path on each call. The path keeps the outline's own
// coordinates, so the caller must scale it into place.
juce::Path KaCLAF_MenuButton::loadIcon (bool redo)
{
    const auto icon = redo ? redoIconData() : undoIconData();
    juce::Path path;
    path.loadPathFromData (icon.data, icon.numBytes);
    return path;
}

// Inner sizes are clamped at 0, so a 1 x 1 button gives empty rectangles rather than negative
// ones. For 40 x 20 the inner bounds are (1, 1, 38, 18) and the text area is (2, 1, 36, 18). The
// left triangle points at (12, 10) from a base at x 28 spanning y 5 to 15.
void KaCLAF_MenuButton::buildGeometry (int w, int h)
{
    cachedWidth = w;
    cachedHeight = h;

    const auto innerW = juce::jmax (w - 2, 0), innerH = juce::jmax (h - 2, 0);
    fullBounds = { 0, 0, w, h };
    innerBounds = { 1, 1, innerW, innerH };
    textArea = { 2, 1, juce::jmax (innerW - 2, 0), innerH };

    const auto fw = (float) w, fh = (float) h;
    leftArrowPath.clear();
    leftArrowPath.startNewSubPath (0.3f * fw, 0.5f * fh);
    leftArrowPath.lineTo (0.7f * fw, 0.25f * fh);
    leftArrowPath.lineTo (0.7f * fw, 0.75f * fh);
    leftArrowPath.closeSubPath();

    rightArrowPath.clear();
    rightArrowPath.startNewSubPath (0.7f * fw, 0.5f * fh);
    rightArrowPath.lineTo (0.3f * fw, 0.25f * fh);
    rightArrowPath.lineTo (0.3f * fw, 0.75f * fh);
    rightArrowPath.closeSubPath();
}

void KaCLAF_MenuButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    const auto w = button.getWidth(), h = button.getHeight();
    // A rebuild happens only when the size changes, so buttons of different sizes drawn in turn
    // rebuild on every alternation.
    if (w != cachedWidth || h != cachedHeight)
        buildGeometry (w, h);

    const auto base = button.findColour (juce::TextButton::buttonColourId);
    const auto on = button.findColour (juce::TextButton::buttonOnColourId);

    g.fillAll (base);

    // The inner fill leaves a 1-pixel rim, which the outer frame below repaints in the base
    // colour.
    if (down)
    {
        g.setColour (on);
        g.fillRect (innerBounds);
    }

    g.setColour (base);
    g.drawRect (fullBounds.toFloat(), 1.0f);
    g.setColour (on.withAlpha ((juce::uint8) (highlighted ? 0xd4 : 0x4a)));
    g.drawRect (innerBounds.toFloat(), 1.0f);

    const auto text = button.getButtonText();
    // Only the exact texts "<" and ">" get a triangle; every other button returns here and is
    // finished by drawButtonText.
    const auto* arrow = text == "<" ? &leftArrowPath : text == ">" ? &rightArrowPath
                                                                   : nullptr;
    if (arrow == nullptr)
        return;

    if (down)
        g.setColour (button.findColour (juce::TextButton::textColourOnId));
    else
        g.setColour (button.findColour (juce::TextButton::textColourOffId).withAlpha ((juce::uint8) (highlighted ? 0xff : 0xe6)));

    g.fillPath (*arrow);
}

void KaCLAF_MenuButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto text = button.getButtonText();
    // The triangle was already filled in the background pass, so drawing the character as well
    // would show it twice.
    if (text == "<" || text == ">")
        return;

    // The pressed look and the hover brightening come from the button's own state and
    // isPointerOver, not from the flags passed in.
    if (button.getState() == juce::Button::buttonDown)
        g.setColour (button.findColour (juce::TextButton::textColourOnId));
    else
    {
        const auto off = button.findColour (juce::TextButton::textColourOffId);
        g.setColour (isPointerOver (button) ? off.brighter (0.8f) : off);
    }

    if (text == "Undo" || text == "Redo")
    {
        auto icon = loadIcon (text == "Redo");
        // The margin is a tenth of the text-area height, truncated. An area of 36 x 18 at (2, 1)
        // gives m = 1 and an icon area of (3, 2, 34, 16). The icon is scaled into that area
        // keeping its proportions.
        const auto m = (int) (0.1f * (float) textArea.getHeight());
        const juce::Rectangle<int> iconArea (textArea.getX() + m,
                                             textArea.getY() + m,
                                             juce::jmax (0, textArea.getWidth() - 2 * m),
                                             juce::jmax (0, textArea.getHeight() - 2 * m));
        // An empty area leaves the icon at its own size (JUCE's scale-to-fit does nothing then).
        icon.scaleToFit ((float) iconArea.getX(), (float) iconArea.getY(), (float) iconArea.getWidth(), (float) iconArea.getHeight(), true);
        g.fillPath (icon);
        return;
    }

    // The font height is truncated to whole pixels, so 0.75 x 18 = 13.5 gives 13. Text is kept to
    // one line and may squeeze to 0.3 of its width before being cut.
    g.setFont (juce::Font ("Bold", (float) (int) (0.75f * (float) textArea.getHeight()), juce::Font::bold));
    g.drawFittedText (text, textArea, juce::Justification::centred, 1, 0.3f);
}
