#pragma once

// Pictures of a real top-level window on the test's X display, for tests that start the
// application: finding the window by name, grabbing its pixels and counting pixels by colour.
// Include it last: the X headers define macros that clash with JUCE's and the standard library's.

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pomwick::test
{
// The first window named `name` under `window`, depth first.
inline Window findWindow(Display* display, Window window, const char* name)
{
    // The name is a UTF-8 string, which XFetchName does not return.
    XTextProperty text{};
    if (XGetWMName(display, window, &text) != 0 && text.value != nullptr)
    {
        const bool match = std::string(reinterpret_cast<const char*>(text.value), text.nitems) == name;
        XFree(text.value);
        if (match)
            return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = findWindow(display, children[i], name);
    if (children != nullptr)
        XFree(children);
    return found;
}

inline juce::Image grabWindow(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    XImage* x = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (x == nullptr)
        return {};
    juce::Image image(juce::Image::RGB, attributes.width, attributes.height, false);
    for (int y = 0; y < attributes.height; ++y)
        for (int px = 0; px < attributes.width; ++px)
        {
            const auto v = XGetPixel(x, px, y);
            image.setPixelAt(px, y,
                             juce::Colour(static_cast<juce::uint8>((v >> 16) & 0xff),
                                          static_cast<juce::uint8>((v >> 8) & 0xff),
                                          static_cast<juce::uint8>(v & 0xff)));
        }
    XDestroyImage(x);
    return image;
}

inline bool nearColour(juce::Colour c, juce::uint32 argb, int tolerance)
{
    const juce::Colour want(argb);
    return std::abs(c.getRed() - want.getRed()) <= tolerance &&
           std::abs(c.getGreen() - want.getGreen()) <= tolerance &&
           std::abs(c.getBlue() - want.getBlue()) <= tolerance;
}

inline int countPixels(const juce::Image& image, juce::Rectangle<int> area,
                       const std::function<bool(juce::Colour)>& test)
{
    int n = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += test(image.getPixelAt(x, y)) ? 1 : 0;
    return n;
}

inline void savePicture(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}
} // namespace pomwick::test
