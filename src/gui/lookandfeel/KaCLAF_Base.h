#pragma once

#include "KaCLAF_EmbeddedFonts.h"
#include "KaCLAF_ShapeRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** Common base of every look-and-feel of the editor: embedded fonts chosen by typeface key, the
    shared shape registry, square value bubbles, lasso drawing and the slider pop-up font.

    Typeface keys: "Thin", "Light", "Regular", "Medium", "Bold", "Bold Italic", "Black", "Gloria",
    "Aglaia"; any other name resolves to "Medium". JUCE asks only the default look-and-feel, so the
    embedded faces reach every text while an instance is installed as the default.
*/
class KaCLAF_Base : public juce::LookAndFeel_V4
{
public:
    KaCLAF_Base();
    ~KaCLAF_Base() override;

    /** The embedded face for the font's typeface name (its style plays no part); one shared
        typeface per face. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    /** A square-cornered box with no arrow, whatever the tip. */
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip, const juce::Rectangle<float>& body) override;

    void drawLasso (juce::Graphics&, juce::Component& lassoComp) override;

    /** "Bold", bold, roundToInt (0.21 x slider height) high. */
    juce::Font getSliderPopupFont (juce::Slider&) override;

    /** JUCE font height that gives `points` of em in the face of `typefaceKey`. JUCE's own point
        height divides by the ascent share, which makes text larger than the em asks for. */
    [[nodiscard]] static float fontHeightForPoints (const juce::String& typefaceKey, float points) noexcept;

    /** A font in `typefaceKey` whose em is `points` high (see fontHeightForPoints). */
    [[nodiscard]] static juce::Font fontWithPointHeight (const juce::String& typefaceKey, float points, int styleFlags = juce::Font::plain);

    /** The process-wide shape registry; alive while this look-and-feel is. */
    [[nodiscard]] const KaCLAF_ShapeRegistry& getShapeRegistry() const noexcept { return *shapeRegistry; }

    //==============================================================================
    /** Mouse state of a component as the drawing code sees it. */
    struct PointerState
    {
        bool over = false;
        bool down = false;
    };

    /** Replaces JUCE's mouse queries for the components it answers (returns a state); an empty
        probe, or one returning nullopt, falls back to JUCE. A seam for tests and pictures. */
    using PointerProbe = std::function<std::optional<PointerState> (const juce::Component&)>;
    void setPointerProbe (PointerProbe probe) { pointerProbe = std::move (probe); }

    /** JUCE's `isMouseOver()` unless the probe answers. */
    [[nodiscard]] bool isPointerOver (const juce::Component&) const;

    /** JUCE's `isMouseOverOrDragging()` unless the probe answers (over or down). */
    [[nodiscard]] bool isPointerOverOrDragging (const juce::Component&) const;

    /** JUCE's `isMouseButtonDown()` unless the probe answers. */
    [[nodiscard]] bool isPointerDown (const juce::Component&) const;

protected:
    juce::SharedResourcePointer<KaCLAF_ShapeRegistry> shapeRegistry;

private:
    juce::SharedResourcePointer<KaCLAF_EmbeddedFonts> embeddedFonts;
    PointerProbe pointerProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KaCLAF_Base)
};
