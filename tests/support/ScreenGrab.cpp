/*
 * Reads pixels from the X server's root window into a JUCE image, and counts pixel differences
 * between two images, so tests can compare what is on screen. The Xlib functions are looked up at
 * run time through kax11::symbol, and the display is opened and closed within each grab.
 */
#include "support/ScreenGrab.h"

#include "platform/KaX11Library.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace katest
{
juce::Image grabScreen (juce::Rectangle<int> area)
{
    const auto open = kax11::symbol<Display* (*) (const char*)> ("XOpenDisplay");
    const auto close = kax11::symbol<int (*) (Display*)> ("XCloseDisplay");
    const auto rootOf = kax11::symbol<Window (*) (Display*)> ("XDefaultRootWindow");
    const auto attributesOf = kax11::symbol<Status (*) (Display*, Window, XWindowAttributes*)> ("XGetWindowAttributes");
    const auto getImage = kax11::symbol<XImage* (*) (Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int)> ("XGetImage");
    // If any function cannot be found, the grab gives a null image rather than failing.
    if (open == nullptr || close == nullptr || rootOf == nullptr || attributesOf == nullptr || getImage == nullptr)
        return {};

    auto* display = open (nullptr);
    if (display == nullptr)
        return {};

    const auto root = rootOf (display);
    XWindowAttributes rootAttributes;
    attributesOf (display, root, &rootAttributes);
    // The area is cut to the root window, so a request lying partly off screen returns only the
    // visible part.
    area = area.getIntersection ({ 0, 0, rootAttributes.width, rootAttributes.height });

    juce::Image image;
    if (auto* shot = area.isEmpty() ? nullptr : getImage (display, root, area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // XGetPixel and XDestroyImage are Xutil macros that call through the XImage's own
                // function table, so they need no looked-up symbol.
                const auto p = XGetPixel (shot, x, y);
                // Each channel is masked out of the pixel value and shifted down to one byte.
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p & shot->red_mask) >> 16), (juce::uint8) ((p & shot->green_mask) >> 8), (juce::uint8) (p & shot->blue_mask)));
            }
        XDestroyImage (shot);
    }
    close (display);
    return image;
}

int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    // Images of different sizes count as entirely different, using the larger of the two pixel
    // counts.
    if (a.getBounds() != b.getBounds())
        return juce::jmax (a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight());

    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}
} // namespace katest
