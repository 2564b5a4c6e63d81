// The application as `scripts/run` starts it, under a virtual display: its window shows the editor
// with the paper stage, the chalk slate (green board, white chalk) and the header's ink in their
// places. With POMWICK_SCREENSHOT_DIR set the window's picture is kept there to be looked at.
#include "pomwick_test/TestEnvironment.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

// Last: the X headers define macros that would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// The first window named `name` under `window`, depth first.
Window findWindow(Display* display, Window window, const char* name)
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

juce::Image grab(Display* display, Window window)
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

bool near(juce::Colour c, juce::uint32 argb, int tolerance)
{
    const juce::Colour want(argb);
    return std::abs(c.getRed() - want.getRed()) <= tolerance &&
           std::abs(c.getGreen() - want.getGreen()) <= tolerance &&
           std::abs(c.getBlue() - want.getBlue()) <= tolerance;
}

int count(const juce::Image& image, juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& test)
{
    int n = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += test(image.getPixelAt(x, y)) ? 1 : 0;
    return n;
}

TEST(ApplicationScreenshot, ShowsTheStageWithTheSlateAndTheHeader)
{
    pomwick::test::TemporaryHome home;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no display";

    juce::ChildProcess app;
    setenv("POMWICK_JOBS", "2", 1);
    ASSERT_TRUE(
        app.start(juce::StringArray{POMWICK_SOURCE_ROOT "/scripts/run", "--quit-after-ms", "9000"}, 0));

    // The window appears, and the stage has a few frames to settle.
    Window window = 0;
    for (int i = 0; i < 600 && window == 0; ++i)
    {
        window = findWindow(display, DefaultRootWindow(display), "Pomwick Tumblet");
        if (window == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(window, 0u) << "the application window never appeared";
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const auto shot = grab(display, window);
    XCloseDisplay(display);
    ASSERT_TRUE(app.waitForProcessToFinish(60000));
    EXPECT_EQ(app.getExitCode(), 0u);
    ASSERT_TRUE(shot.isValid());
    if (const char* folder = std::getenv("POMWICK_SCREENSHOT_DIR"))
    {
        juce::FileOutputStream out(juce::File(folder).getChildFile("application.png"));
        out.setPosition(0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream(shot, out);
    }

    // The editor (1180 x 718) sits in the window's frame: equal borders left, right and below.
    ASSERT_GE(shot.getWidth(), 1180);
    ASSERT_GE(shot.getHeight(), 718);
    const int border = (shot.getWidth() - 1180) / 2;
    const juce::Point<int> origin{border, shot.getHeight() - border - 718};
    const auto at = [&](juce::Rectangle<int> r) { return r + origin; };

    // The chalk slate: a green board with white chalk on it, right of the mascot.
    const auto board = at({1056, 168, 58, 40});
    EXPECT_GT(count(shot, board, [](juce::Colour c) { return near(c, 0xff2f5a4e, 28); }),
              board.getWidth() * board.getHeight() / 2);
    EXPECT_GT(count(shot, at({1062, 176, 46, 24}), [](juce::Colour c) { return c.getBrightness() > 0.8f; }),
              25);
    // The header's ink: the title at the top left.
    EXPECT_GT(count(shot, at({36, 18, 360, 60}), [](juce::Colour c) { return near(c, 0xff334348, 40); }),
              300);
    // The keyboard row's paper along the bottom.
    EXPECT_GT(count(shot, at({0, 660, 1180, 50}), [](juce::Colour c) { return near(c, 0xffd8c6a7, 12); }),
              40000);
}
} // namespace
