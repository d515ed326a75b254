#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace katest
{
/** One fill that reached the graphics context. Strokes arrive as path fills of their outline. */
struct RecordedFill
{
    enum class Kind
    {
        rect,
        rectList,
        path,
        line,
        image,
        all
    };

    Kind kind = Kind::rect;
    juce::Rectangle<float> bounds; // in the recording's coordinates, all transforms applied
    juce::FillType fill;
    float opacity = 1.0f;
    juce::Path path; // for path fills, transformed like bounds
    bool evenOdd = false;

    [[nodiscard]] juce::Colour colour() const { return fill.colour; }
    [[nodiscard]] bool isGradient() const { return fill.isGradient(); }
};

/** A run of glyphs drawn with one font: the text as characters (blanks restored from gaps). */
struct RecordedText
{
    juce::String text;
    juce::Font font;
    juce::Colour colour;
    juce::Rectangle<float> bounds; // advance box from ascent to descent
    juce::Point<float> firstGlyph; // anchor of the first glyph (baseline)
};

/** What a paint drew, in order, plus the pixels it produced. */
struct Recording
{
    std::vector<RecordedFill> fills;
    std::vector<RecordedText> texts;
    juce::Image image;

    /** Colours of the plain-colour fills, in order. */
    [[nodiscard]] std::vector<juce::Colour> fillColours() const;

    /** The first text run equal to `text`, or nullptr. */
    [[nodiscard]] const RecordedText* findText (const juce::String& text) const;

    /** All text runs joined by '|'. */
    [[nodiscard]] juce::String allText() const;

    /** Fills of one kind. */
    [[nodiscard]] std::vector<RecordedFill> fillsOfKind (RecordedFill::Kind kind) const;
};

/** A graphics context that records fills, fonts and text and forwards everything to a software
    renderer, so a recording also holds the picture. Glyph numbers are read as characters, which
    holds for the FreeType faces JUCE uses on Linux. */
class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    RecordingContext (Recording& target, juce::Image& image);
    ~RecordingContext() override;

    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int>) override;
    void addTransform (const juce::AffineTransform&) override;
    float getPhysicalPixelScaleFactor() override;
    bool clipToRectangle (const juce::Rectangle<int>&) override;
    bool clipToRectangleList (const juce::RectangleList<int>&) override;
    void excludeClipRectangle (const juce::Rectangle<int>&) override;
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override;
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override;
    bool clipRegionIntersects (const juce::Rectangle<int>&) override;
    juce::Rectangle<int> getClipBounds() const override;
    bool isClipEmpty() const override;
    void saveState() override;
    void restoreState() override;
    void beginTransparencyLayer (float opacity) override;
    void endTransparencyLayer() override;
    void setFill (const juce::FillType&) override;
    void setOpacity (float) override;
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override;
    void fillAll() override;
    void fillRect (const juce::Rectangle<int>&, bool replaceExistingContents) override;
    void fillRect (const juce::Rectangle<float>&) override;
    void fillRectList (const juce::RectangleList<float>&) override;
    void fillPath (const juce::Path&, const juce::AffineTransform&) override;
    void drawImage (const juce::Image&, const juce::AffineTransform&) override;
    void drawLine (const juce::Line<float>&) override;
    void setFont (const juce::Font&) override;
    const juce::Font& getFont() override;
    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::FillType fill;
        float opacity = 1.0f;
        juce::Font font;
    };

    void addFill (RecordedFill::Kind kind, juce::Rectangle<float> localBounds, juce::Path path = {}, bool evenOdd = false);

    Recording& recording;
    std::unique_ptr<juce::LowLevelGraphicsContext> inner;
    std::vector<State> stack{ State() };
    bool lastWasGlyph = false;
    float expectedNextX = 0.0f;
    float lastBaseline = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (RecordingContext)
};

/** Records `component`'s paint (with children) at its size. */
[[nodiscard]] Recording recordComponent (juce::Component& component);

/** Records `paint` on a context of `width` x `height`. */
[[nodiscard]] Recording recordCall (int width, int height, const std::function<void (juce::Graphics&)>& paint);
} // namespace katest
