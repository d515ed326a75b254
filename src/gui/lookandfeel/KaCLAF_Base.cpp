/*
 * A shared base look-and-feel. Fonts map each typeface name through faceForName to one embedded
 * face held by a shared font resource, and point sizes are turned into font heights with a factor
 * for each face. Bubbles are drawn as plain outlined boxes, and the slider pop-up font scales with
 * the slider's height. The three pointer queries first ask the optional probe and fall back to the
 * component's own mouse state when it gives no answer.
 */
#include "KaCLAF_Base.h"

KaCLAF_Base::KaCLAF_Base() = default;

KaCLAF_Base::~KaCLAF_Base() = default;

juce::Typeface::Ptr KaCLAF_Base::getTypefaceForFont (const juce::Font& font)
{
    return embeddedFonts->getTypeface (KaCLAF_EmbeddedFonts::faceForName (font.getTypefaceName()));
}

void KaCLAF_Base::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    // A half-pixel inset puts the outline on pixel centres; the width and height lose 1 and never
    // drop below 0.
    const juce::Rectangle<float> area (body.getX() + 0.5f,
                                       body.getY() + 0.5f,
                                       juce::jmax (0.0f, body.getWidth() - 1.0f),
                                       juce::jmax (0.0f, body.getHeight() - 1.0f));
    juce::Path p;
    // Passing the box as both body and limit, with arrow sizes of 0, yields a box with no arrow
    // whatever the tip.
    p.addBubble (area, area, tip, 0.0f, 0.0f);

    // A faint black layer goes under the background colour, so a translucent background still
    // reads as darkened.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x1c));
    g.fillPath (p);
    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (p);
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    // The outline is 5% of the body height but at least 1 px: a 30 px body gets 1.5 px, a 10 px
    // body gets 1 px.
    g.strokePath (p, juce::PathStrokeType (juce::jmax (0.05f * body.getHeight(), 1.0f), juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void KaCLAF_Base::drawLasso (juce::Graphics& g, juce::Component& lassoComp)
{
    g.fillAll (lassoComp.findColour (0x1000440));
    g.setColour (lassoComp.findColour (0x1000441));
    g.drawRect (lassoComp.getLocalBounds().toFloat(), 1.0f);
}

juce::Font KaCLAF_Base::getSliderPopupFont (juce::Slider& slider)
{
    // Example: a slider 40 high gives 8.4, rounded to a height of 8.
    return { "Bold", (float) juce::roundToInt (0.21f * (float) slider.getHeight()), juce::Font::bold };
}

float KaCLAF_Base::fontHeightForPoints (const juce::String& typefaceKey, float points) noexcept
{
    return points * KaCLAF_EmbeddedFonts::fontHeightPerPoint (KaCLAF_EmbeddedFonts::faceForName (typefaceKey));
}

juce::Font KaCLAF_Base::fontWithPointHeight (const juce::String& typefaceKey, float points, int styleFlags)
{
    return { typefaceKey, fontHeightForPoints (typefaceKey, points), styleFlags };
}

bool KaCLAF_Base::isPointerOver (const juce::Component& c) const
{
    // Any state from the probe wins; an empty probe or nullopt falls back to JUCE.
    if (pointerProbe)
        if (const auto state = pointerProbe (c))
            return state->over;

    return c.isMouseOver();
}

bool KaCLAF_Base::isPointerOverOrDragging (const juce::Component& c) const
{
    // Here a probed state counts when the pointer is over the component or pressed on it.
    if (pointerProbe)
        if (const auto state = pointerProbe (c))
            return state->over || state->down;

    return c.isMouseOverOrDragging();
}

bool KaCLAF_Base::isPointerDown (const juce::Component& c) const
{
    if (pointerProbe)
        if (const auto state = pointerProbe (c))
            return state->down;

    return c.isMouseButtonDown();
}
