/*
 * Draws components, or single look-and-feel calls, into software ARGB images that need no display,
 * and supplies the probes tests use to check those images. ScopedWidgetState puts a widget into
 * rest, hover, pressed or disabled by setting its enabled flag, a button's own state and, when the
 * look-and-feel is a KaCLAF_Base, a pointer probe that answers for that one component.
 * ScopedDefaultLookAndFeel swaps JUCE's default look-and-feel and empties the text caches on both
 * sides of the swap. The pixel, colour and path helpers turn images and paths into numbers, and
 * writePng with picturesFolder stores pictures for people to look at.
 */
#include "support/GuiRender.h"

#include "gui/lookandfeel/KaCLAF_Base.h"

#include <vector>

namespace katest
{
const char* toString (WidgetState state)
{
    switch (state)
    {
        case WidgetState::rest:
            return "rest";
        case WidgetState::hover:
            return "hover";
        case WidgetState::pressed:
            return "pressed";
        case WidgetState::disabled:
            return "disabled";
    }
    // With no default case in the switch, only a value outside the four enumerators, such as one
    // cast from an integer, gets here.
    return "?";
}

juce::Image renderComponent (juce::Component& component, float scale)
{
    // Each side is scaled, rounded and held to at least one pixel: a 75 x 20 component at scale 2
    // gives 150 x 40, and a zero-width one still gets a 1-pixel-wide image.
    const auto w = juce::jmax (1, juce::roundToInt ((float) component.getWidth() * scale));
    const auto h = juce::jmax (1, juce::roundToInt ((float) component.getHeight() * scale));
    // The `true` clears the new image to transparent black, so anything left unpainted stays at
    // alpha 0.
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The scale goes on before painting, so the component paints in its own unscaled coordinates
    // and the context enlarges the result.
    g.addTransform (juce::AffineTransform::scale (scale));
    // This paints the component with its children, and `true` ignores the component's own alpha
    // level.
    component.paintEntireComponent (g, true);
    return image;
}

juce::Image renderCall (int width, int height, const std::function<void (juce::Graphics&)>& paint, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The image starts transparent, so a transparent background needs no fill.
    if (!background.isTransparent())
        g.fillAll (background);
    paint (g);
    return image;
}

ScopedWidgetState::ScopedWidgetState (juce::Component& c, WidgetState state)
    : component (c)
    , lookAndFeel (dynamic_cast<KaCLAF_Base*> (&c.getLookAndFeel()))
    , wasEnabled (c.isEnabled())
{
    // hover sets only `over`, pressed sets both `over` and `down`, and rest and disabled set
    // neither.
    const auto over = state == WidgetState::hover || state == WidgetState::pressed;
    const auto down = state == WidgetState::pressed;

    if (state == WidgetState::disabled)
        component.setEnabled (false);

    // A button is given its state directly, so its own paint code sees it; other components get
    // the state only through the look-and-feel probe below.
    if (auto* button = dynamic_cast<juce::Button*> (&component))
        button->setState (down ? juce::Button::buttonDown : over ? juce::Button::buttonOver
                                                                 : juce::Button::buttonNormal);

    if (lookAndFeel != nullptr)
    {
        auto* target = &component;
        // The probe answers only for the component being drawn, captured by address, and returns
        // nullopt for any other component the look-and-feel asks about.
        lookAndFeel->setPointerProbe ([target, over, down] (const juce::Component& asked) -> std::optional<KaCLAF_Base::PointerState>
                                      {
            if (&asked == target)
                return KaCLAF_Base::PointerState { over, down };
            return std::nullopt; });
    }
}

// The undo runs in reverse: the probe is cleared, a button goes back to buttonNormal whatever
// state it had before, and the enabled flag returns to the value saved at construction.
ScopedWidgetState::~ScopedWidgetState()
{
    if (lookAndFeel != nullptr)
        lookAndFeel->setPointerProbe ({});

    if (auto* button = dynamic_cast<juce::Button*> (&component))
        button->setState (juce::Button::buttonNormal);

    component.setEnabled (wasEnabled);
}

void forgetTextLayouts()
{
    juce::Typeface::clearTypefaceCache();

    // JUCE offers no way to empty the layouts; each text call keeps its own last 128, so as many
    // new ones through each call push every older one out.
    juce::Image image (juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setFont (12.0f);
    for (int i = 0; i < 128; ++i)
    {
        // Each string differs, so every call adds a new layout entry and none of them reuses an
        // earlier one.
        const auto text = "forget " + juce::String (i);
        g.drawSingleLineText (text, 0, 6);
        g.drawMultiLineText (text, 0, 6, 8);
        g.drawText (text, juce::Rectangle<float> (8.0f, 8.0f), juce::Justification::left, false);
        g.drawFittedText (text, 0, 0, 8, 8, juce::Justification::left, 1);
    }
}

ScopedDefaultLookAndFeel::ScopedDefaultLookAndFeel (juce::LookAndFeel* lookAndFeel)
    : previous (&juce::LookAndFeel::getDefaultLookAndFeel())
{
    // With no look-and-feel given, a KaCLAF_Base is made and held in `owned`, so it stays alive
    // while it is the default and is destroyed only after the destructor has put `previous` back.
    if (lookAndFeel == nullptr)
    {
        owned = std::make_unique<KaCLAF_Base>();
        lookAndFeel = owned.get();
    }
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel);
    // The caches are emptied after the new default is in place, so the next text drawn is laid out
    // with its faces.
    forgetTextLayouts();
}

ScopedDefaultLookAndFeel::~ScopedDefaultLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (previous);
    forgetTextLayouts();
}

juce::Image renderInState (juce::Component& component, WidgetState state, float scale)
{
    // The scoped state outlives the render and is undone when this function returns.
    const ScopedWidgetState scoped (component, state);
    return renderComponent (component, scale);
}

//==============================================================================
juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

bool coloursNear (juce::Colour a, juce::Colour b, int tolerance)
{
    // Channels are compared one at a time: with tolerance 2, alpha 255 and red 10 against alpha
    // 255 and red 12 match, while red 13 does not.
    return std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance
           && std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
           && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
           && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
}

int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    // The area is clipped to the image first, so parts outside it add nothing and an area wholly
    // outside returns 0.
    area = area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (coloursNear (image.getPixelAt (x, y), colour, tolerance))
                ++count;
    return count;
}

int countOpaquePixels (const juce::Image& image, juce::Rectangle<int> area, int minAlpha)
{
    area = area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if ((int) image.getPixelAt (x, y).getAlpha() > minAlpha)
                ++count;
    return count;
}

juce::Rectangle<int> opaqueBounds (const juce::Image& image, int minAlpha)
{
    // The bounds start inverted, and `right` stays -1 when no pixel passes, which gives the empty
    // rectangle.
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if ((int) image.getPixelAt (x, y).getAlpha() > minAlpha)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
    // The +1 turns inclusive maxima into an exclusive edge: a single pixel passing at (3, 5) gives
    // the rectangle x 3, y 5, 1 x 1.
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

juce::Colour designBrighter (juce::Colour c, float amount)
{
    const auto channel = [amount] (juce::uint8 v)
    { return (juce::uint8) (int) (255.0f - (255.0f - (float) v) / (1.0f + amount)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

juce::Colour designDarker (juce::Colour c, float amount)
{
    const auto channel = [amount] (juce::uint8 v)
    { return (juce::uint8) (int) ((float) v / (1.0f + amount)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

std::vector<PathElement> pathElements (const juce::Path& path)
{
    std::vector<PathElement> out;
    juce::Path::Iterator it (path);
    while (it.next())
    {
        using T = PathElement::Type;
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                out.push_back ({ T::start, { { it.x1, it.y1 } } });
                break;
            case juce::Path::Iterator::lineTo:
                out.push_back ({ T::line, { { it.x1, it.y1 } } });
                break;
            case juce::Path::Iterator::quadraticTo:
                // A quadratic stores its control point first and its end point second.
                out.push_back ({ T::quad, { { it.x1, it.y1 }, { it.x2, it.y2 } } });
                break;
            case juce::Path::Iterator::cubicTo:
                out.push_back ({ T::cubic, { { it.x1, it.y1 }, { it.x2, it.y2 }, { it.x3, it.y3 } } });
                break;
            case juce::Path::Iterator::closePath:
                out.push_back ({ T::close, {} });
                break;
        }
    }
    return out;
}

int countSubPaths (const juce::Path& path)
{
    int n = 0;
    // An empty path has no start element and gives 0.
    for (const auto& e : pathElements (path))
        if (e.type == PathElement::Type::start)
            ++n;
    return n;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // A JUCE FileOutputStream writes after the end of an existing file, so the old file is deleted
    // first to keep an earlier PNG from coming before the new one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    // False when the stream could not be opened or the PNG encoder failed.
    return out.openedOk() && png.writeImageToStream (image, out);
}

juce::File picturesFolder (const juce::String& sub)
{
#ifdef KATRIVEX_BUILD_DIR
    // The build folder is a compile-time define; without it the pictures go under the system temp
    // folder.
    const juce::File root (KATRIVEX_BUILD_DIR);
#else
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory);
#endif
    auto folder = root.getChildFile ("gui-pictures");
    return sub.isEmpty() ? folder : folder.getChildFile (sub);
}
} // namespace katest
