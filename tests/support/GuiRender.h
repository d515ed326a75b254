#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class KaCLAF_Base;

namespace katest
{
/** The four states a widget is drawn in for tests and the gallery. */
enum class WidgetState
{
    rest,
    hover,
    pressed,
    disabled
};

[[nodiscard]] const char* toString (WidgetState state);

/** Paints `component` (and its children) into a new ARGB image of its size times `scale`, on a
    transparent background. Needs no display. */
[[nodiscard]] juce::Image renderComponent (juce::Component& component, float scale = 1.0f);

/** Runs `paint` on a graphics context over a new ARGB image of `width` x `height`, cleared to
    `background`. For calling a look-and-feel operation directly. */
[[nodiscard]] juce::Image renderCall (int width, int height, const std::function<void (juce::Graphics&)>& paint, juce::Colour background = juce::Colours::transparentBlack);

/** Puts `component` into `state` for drawing: enabled or not, a button's own state, and the
    hover/press seam of its look-and-feel (when that is a KaCLAF_Base) answering for it. Undone on
    destruction. */
class ScopedWidgetState
{
public:
    ScopedWidgetState (juce::Component& component, WidgetState state);
    ~ScopedWidgetState();

private:
    juce::Component& component;
    KaCLAF_Base* lookAndFeel = nullptr;
    bool wasEnabled = true;

    JUCE_DECLARE_NON_COPYABLE (ScopedWidgetState)
};

/** Empties what JUCE keeps across paints about text: the typeface cache and the glyph layouts that
    `juce::Graphics` reuses for equal text, font and area. Those layouts hold glyph positions from
    the faces that were the default's when first drawn, so without this a test would draw text
    spaced for whatever face an earlier test had installed. Message thread. */
void forgetTextLayouts();

/** Installs a look-and-feel (a plain KaCLAF_Base when none is given) as JUCE's default, so fonts
    resolve to the embedded faces, and puts the previous default back on destruction. JUCE's
    text caches are emptied both times (see forgetTextLayouts). */
class ScopedDefaultLookAndFeel
{
public:
    explicit ScopedDefaultLookAndFeel (juce::LookAndFeel* lookAndFeel = nullptr);
    ~ScopedDefaultLookAndFeel();

private:
    std::unique_ptr<juce::LookAndFeel> owned;
    juce::LookAndFeel* previous = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ScopedDefaultLookAndFeel)
};

/** renderComponent in a given state. */
[[nodiscard]] juce::Image renderInState (juce::Component& component, WidgetState state, float scale = 1.0f);

//==============================================================================
// Pixel probes.

/** The pixel at (x, y), unpremultiplied ARGB. */
[[nodiscard]] juce::Colour pixelAt (const juce::Image& image, int x, int y);

/** True when every channel (alpha included) differs by at most `tolerance`. */
[[nodiscard]] bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 2);

/** Number of pixels in `area` within `tolerance` of `colour`. */
[[nodiscard]] int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2);

/** Number of pixels in `area` whose alpha is above `minAlpha`. */
[[nodiscard]] int countOpaquePixels (const juce::Image& image, juce::Rectangle<int> area, int minAlpha = 0);

/** Smallest rectangle holding every pixel whose alpha is above `minAlpha` (empty when none). */
[[nodiscard]] juce::Rectangle<int> opaqueBounds (const juce::Image& image, int minAlpha = 0);

/** The design's colour arithmetic written out on its own, for expected values: brighter by a makes
    each of red, green and blue 255 - (255 - v) / (1 + a), darker by a makes it v / (1 + a), both in
    single precision and truncated; alpha is kept. */
[[nodiscard]] juce::Colour designBrighter (juce::Colour colour, float amount);
[[nodiscard]] juce::Colour designDarker (juce::Colour colour, float amount);

//==============================================================================
/** One element of a path as JUCE stores it: start, line, quad (control, end), cubic, close. */
struct PathElement
{
    enum class Type
    {
        start,
        line,
        quad,
        cubic,
        close
    };

    Type type = Type::start;
    std::vector<juce::Point<float>> points;
};

/** The elements of `path` in order. */
[[nodiscard]] std::vector<PathElement> pathElements (const juce::Path& path);

/** Number of sub-paths (start elements) in `path`. */
[[nodiscard]] int countSubPaths (const juce::Path& path);

/** Writes `image` as a PNG file, creating folders. True on success. */
bool writePng (const juce::Image& image, const juce::File& file);

/** Folder for pictures people look at: <build>/gui-pictures/<sub>. */
[[nodiscard]] juce::File picturesFolder (const juce::String& sub = {});
} // namespace katest
