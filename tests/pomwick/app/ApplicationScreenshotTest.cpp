// The application as `scripts/run` starts it, under a virtual display: its window shows the editor
// with the paper stage, the chalk slate (green board, white chalk) and the header's ink in their
// places. With POMWICK_SCREENSHOT_DIR set the window's picture is kept there to be looked at.
#include "pomwick_test/TestEnvironment.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

// Last: the X headers define macros that would clash with the headers above.
#include "pomwick_test/WindowPicture.h"

namespace
{
using pomwick::test::findWindow;
const auto grab = pomwick::test::grabWindow;
const auto near = pomwick::test::nearColour;
const auto count = pomwick::test::countPixels;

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
    // The on-screen keyboard along the bottom: its paper-white keys and the green-grey black keys.
    const auto keys = at({0, 660, 1180, 50});
    EXPECT_GT(count(shot, keys, [](juce::Colour c) { return near(c, 0xffe8e7df, 12); }), 25000);
    EXPECT_GT(count(shot, keys, [](juce::Colour c) { return near(c, 0xff62766a, 20); }), 5000);
}
} // namespace
