/*
 * Builds the lock buttons' padlock images from embedded SVG text and sets up a DrawableButton to
 * toggle between them. setUpLockButton parses both texts into the caller's drawables, recolours
 * their artwork colour per role and gives the button raw pointers, so the caller's unique_ptrs
 * must outlive the button's use of them.
 */
#include "KaPadlockIcons.h"

#include "KaTrivexResources.h"

juce::String KaPadlockIcons::svgText (bool closed)
{
    return closed ? juce::String::fromUTF8 (KaTrivexResources::padlockClosed_svg, KaTrivexResources::padlockClosed_svgSize)
                  : juce::String::fromUTF8 (KaTrivexResources::padlockOpen_svg, KaTrivexResources::padlockOpen_svgSize);
}

void KaPadlockIcons::setUpLockButton (juce::DrawableButton& button,
                                      std::unique_ptr<juce::Drawable>& open,
                                      std::unique_ptr<juce::Drawable>& closed,
                                      const juce::String& openSvg,
                                      const juce::String& closedSvg)
{
    button.setTooltip (tooltip);

    const auto parse = [] (const juce::String& text) -> std::unique_ptr<juce::Drawable>
    {
        // Text that does not parse gives a null drawable; then no images are set, but the button
        // still gets its tooltip, toggle behaviour and backgrounds.
        if (auto xml = juce::parseXML (text))
            return juce::Drawable::createFromSVG (*xml);
        return {};
    };

    open = parse (openSvg);
    closed = parse (closedSvg);

    if (open != nullptr && closed != nullptr)
    {
        // The one artwork colour becomes the open or closed role colour.
        open->replaceColour (juce::Colour (artworkColour), juce::Colour (openColour));
        closed->replaceColour (juce::Colour (artworkColour), juce::Colour (closedColour));
        // Open goes in the normal slot and closed in the normal-on slot, so the toggle state picks
        // the padlock shown.
        button.setImages (open.get(), nullptr, nullptr, nullptr, closed.get());
    }

    button.setClickingTogglesState (true);
    button.setEdgeIndent (1);
    // Fully transparent backgrounds in both toggle states.
    button.setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
}
