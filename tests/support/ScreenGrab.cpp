#include "support/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace katest
{
namespace
{
// libX11 is reached at run time, as JUCE itself does; XGetPixel and XDestroyImage are macros
// over the image's own functions.
template <typename Fn>
Fn x11Symbol (const char* name)
{
    static void* const lib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    return lib != nullptr ? reinterpret_cast<Fn> (dlsym (lib, name)) : nullptr;
}
} // namespace

juce::Image grabScreen (juce::Rectangle<int> area)
{
    const auto open = x11Symbol<Display* (*) (const char*)> ("XOpenDisplay");
    const auto close = x11Symbol<int (*) (Display*)> ("XCloseDisplay");
    const auto rootOf = x11Symbol<Window (*) (Display*)> ("XDefaultRootWindow");
    const auto attributesOf = x11Symbol<Status (*) (Display*, Window, XWindowAttributes*)> ("XGetWindowAttributes");
    const auto getImage = x11Symbol<XImage* (*) (Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int)> ("XGetImage");
    if (open == nullptr || close == nullptr || rootOf == nullptr || attributesOf == nullptr || getImage == nullptr)
        return {};

    auto* display = open (nullptr);
    if (display == nullptr)
        return {};

    const auto root = rootOf (display);
    XWindowAttributes rootAttributes;
    attributesOf (display, root, &rootAttributes);
    area = area.getIntersection ({ 0, 0, rootAttributes.width, rootAttributes.height });

    juce::Image image;
    if (auto* shot = area.isEmpty() ? nullptr : getImage (display, root, area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = XGetPixel (shot, x, y);
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p & shot->red_mask) >> 16), (juce::uint8) ((p & shot->green_mask) >> 8), (juce::uint8) (p & shot->blue_mask)));
            }
        XDestroyImage (shot);
    }
    close (display);
    return image;
}

int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return juce::jmax (a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight());

    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}
} // namespace katest
