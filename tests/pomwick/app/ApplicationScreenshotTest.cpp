// The application as `scripts/run` starts it, under a virtual display: its window shows the editor
// with the paper stage, the chalk slate (green board, white chalk) and the header's ink in their
// places. With POMWICK_SCREENSHOT_DIR set the window's picture is kept there to be looked at.
#include "pomwick_test/TestEnvironment.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

// Last: the X headers define macros that would clash with the headers above.
#include "pomwick_test/WindowPicture.h"

namespace
{
const auto near = pomwick::test::nearColour;
const auto count = pomwick::test::countPixels;

TEST(ApplicationScreenshot, ShowsTheStageWithTheSlateAndTheHeader)
{
    pomwick::test::TemporaryHome home;
    Display* display = pomwick::test::openDisplay();
    ASSERT_NE(display, nullptr) << "no display";

    juce::ChildProcess app;
    setenv("POMWICK_JOBS", "2", 1);
    ASSERT_TRUE(
        app.start(juce::StringArray{POMWICK_SOURCE_ROOT "/scripts/run", "--quit-after-ms", "180000"}, 0));

    const Window window = pomwick::test::waitForWindow(display, "Pomwick Tumblet");
    ASSERT_NE(window, 0u) << "the application window never appeared";

    // The editor (1180 x 718) sits in the window's frame: equal borders left, right and below.
    const auto origin = [](const juce::Image& shot)
    {
        const int border = (shot.getWidth() - 1180) / 2;
        return juce::Point<int>{border, shot.getHeight() - border - 718};
    };
    // What the first frames show, each as (what it is, pixels seen, pixels wanted).
    struct Look
    {
        const char* what;
        int seen, wanted;
    };
    const auto look = [&](const juce::Image& shot)
    {
        const auto at = [&](juce::Rectangle<int> r) { return r + origin(shot); };
        const auto slate = at({1056, 168, 58, 40});
        const auto keys = at({0, 660, 1180, 50});
        return std::vector<Look>{
            {"the slate's green board",
             count(shot, slate, [](juce::Colour c) { return near(c, 0xff2f5a4e, 28); }),
             slate.getWidth() * slate.getHeight() / 2},
            {"the chalk on the slate",
             count(shot, at({1062, 176, 46, 24}), [](juce::Colour c) { return c.getBrightness() > 0.8f; }),
             25},
            {"the title's ink",
             count(shot, at({36, 18, 360, 60}), [](juce::Colour c) { return near(c, 0xff334348, 40); }), 300},
            {"the keyboard's paper-white keys",
             count(shot, keys, [](juce::Colour c) { return near(c, 0xffe8e7df, 12); }), 25000},
            {"the keyboard's green-grey keys",
             count(shot, keys, [](juce::Colour c) { return near(c, 0xff62766a, 20); }), 5000},
        };
    };
    const auto shows = [&](const juce::Image& shot)
    {
        if (shot.getWidth() < 1180 || shot.getHeight() < 718)
            return false;
        for (const auto& part : look(shot))
            if (part.seen <= part.wanted)
                return false;
        return true;
    };
    // The first frame can take seconds on a busy machine: the picture is taken once it shows all.
    const auto shot = pomwick::test::waitForPicture(display, window, shows);
    pomwick::test::closeWindow(display, window);
    XCloseDisplay(display);
    ASSERT_TRUE(app.waitForProcessToFinish(60000));
    EXPECT_EQ(app.getExitCode(), 0u);
    ASSERT_TRUE(shot.isValid());
    if (const char* folder = std::getenv("POMWICK_SCREENSHOT_DIR"))
        pomwick::test::savePicture(shot, juce::File(folder).getChildFile("application.png"));

    ASSERT_GE(shot.getWidth(), 1180);
    ASSERT_GE(shot.getHeight(), 718);
    for (const auto& part : look(shot))
        EXPECT_GT(part.seen, part.wanted) << part.what;
}
} // namespace
