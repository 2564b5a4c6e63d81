#pragma once

// Pictures of a real top-level window on the test's X display, for tests that start the
// application: finding the window by name, grabbing its pixels and counting pixels by colour.
// Include it last: the X headers define macros that clash with JUCE's and the standard library's.

#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pomwick::test
{
// Opens the default display for a test that looks at another process's windows. Such a window can
// go away between a look-up and a question about it (the application replaces its first, never shown
// window within milliseconds of starting, and ends at the test's end): that is an X error, which
// Xlib's default handler answers by ending the test process. Here the question fails instead, and
// the helpers below (which take a display opened here) treat the window as not (or no longer) there.
inline Display* openDisplay()
{
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return XOpenDisplay(nullptr);
}

// The first window named `name` under `window` that is shown (mapped), depth first. A window not
// shown yet may never be: the application's first one is replaced before it is shown.
inline Window findWindow(Display* display, Window window, const char* name)
{
    // The name is a UTF-8 string, which XFetchName does not return.
    XTextProperty text{};
    if (XGetWMName(display, window, &text) != 0 && text.value != nullptr)
    {
        const bool match = std::string(reinterpret_cast<const char*>(text.value), text.nitems) == name;
        XFree(text.value);
        XWindowAttributes attributes{};
        if (match && XGetWindowAttributes(display, window, &attributes) != 0 &&
            attributes.map_state == IsViewable)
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

// Takes `take()` every `interval` until `done` holds for what it took, or `timeout` passes; returns
// the last thing taken.
template <typename Take, typename Done>
auto pollUntil(Take take, Done done, std::chrono::milliseconds timeout, std::chrono::milliseconds interval)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        auto taken = take();
        if (done(taken) || std::chrono::steady_clock::now() >= end)
            return taken;
        std::this_thread::sleep_for(interval);
    }
}

// The shown window named `name`, once there is one, or 0 when `timeout` passes first.
inline Window waitForWindow(Display* display, const char* name,
                            std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    return pollUntil([&] { return findWindow(display, DefaultRootWindow(display), name); },
                     [](Window window) { return window != 0; }, timeout, std::chrono::milliseconds(100));
}

inline juce::Image grabWindow(Display* display, Window window)
{
    XWindowAttributes attributes{};
    // A window that is not (yet) viewable has no picture: asking for one is an X error.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};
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

// The window's picture once `ready` holds for it, or the last one taken when `timeout` passes first.
// A window is mapped before its first frame is painted, and on a busy machine the first frame can
// take seconds: a test that looks after a fixed wait sees an empty window there.
inline juce::Image waitForPicture(Display* display, Window window,
                                  const std::function<bool(const juce::Image&)>& ready,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(120))
{
    // Not more often: a grab and its look cost the machine the application is starting on.
    return pollUntil([&] { return grabWindow(display, window); },
                     [&](const juce::Image& image) { return image.isValid() && ready(image); }, timeout,
                     std::chrono::milliseconds(500));
}

// Asks the window to close as a window manager would (WM_DELETE_WINDOW).
inline void closeWindow(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

inline void savePicture(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}
} // namespace pomwick::test
