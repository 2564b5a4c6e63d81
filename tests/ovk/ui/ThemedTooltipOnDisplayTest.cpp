// A themed tooltip window inside a parent window, the pointer moved by events fed to the window as
// the system does: a tip still comes after its delay, and left alone the window neither looks for
// tips nor keeps the desktop polling the pointer.
#include "../trevane/MessagePump.h"

#include "ovk/ui/ThemedTooltipWindow.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace themed_tooltip_on_display_test
{
// The desktop polls the pointer from a timer of its own (a private base) while any global mouse
// listener exists.
bool desktopPollsThePointer()
{
    return ((juce::Timer&)juce::Desktop::getInstance()).isTimerRunning(); // NOLINT
}

class TooltipOnDisplay : public ::testing::Test
{
protected:
    static constexpr int delayMs = 200;

    TooltipOnDisplay()
    {
        window.setSize(400, 300);
        button.setBounds(100, 100, 80, 30);
        button.setTooltip("Press to go.");
        window.addAndMakeVisible(button);
        window.setTopLeftPosition(40, 40);
        window.addMouseListener(&heard, true);
        window.addToDesktop(0);
        window.setVisible(true);
        // Tips are for the application in front.
        window.toFront(true);
        pumpMessagesUntil([] { return juce::Process::isForegroundProcess(); }, 5000);
    }
    ~TooltipOnDisplay() override
    {
        window.removeMouseListener(&heard);
        window.removeFromDesktop();
    }

    // Moves the display's pointer to a point of the window; the window hears of it from the server.
    void movePointerTo(juce::Point<int> at)
    {
        const auto onScreen = window.localPointToGlobal(at);
        const auto command = "xdotool mousemove " + juce::String(onScreen.x) + " " + juce::String(onScreen.y);
        ASSERT_EQ(std::system(command.toRawUTF8()), 0);
        ASSERT_TRUE(pumpMessagesUntil([&] { return heard.last == onScreen; }, 5000))
            << "no pointer event came";
    }

    // The pointer events the window hears.
    struct Heard : juce::MouseListener
    {
        void mouseMove(const juce::MouseEvent& e) override { last = e.getScreenPosition(); }
        void mouseEnter(const juce::MouseEvent& e) override { last = e.getScreenPosition(); }
        juce::Point<int> last;
    };

    juce::ScopedJuceInitialiser_GUI juce;
    Heard heard;
    juce::Component window;
    juce::TextButton button;
    ovk::ui::ThemedTooltipWindow tip{&window, ovk::ui::resolveTheme(ovk::ui::defaultUiThemeBase(), {}),
                                     delayMs};
};

TEST_F(TooltipOnDisplay, LooksForATipOnlyWhileThePointerMoves)
{
    EXPECT_FALSE(tip.looking()) << "left alone from the start";
    EXPECT_FALSE(desktopPollsThePointer());

    for (const auto at : {juce::Point<int>(20, 20), juce::Point<int>(130, 110), juce::Point<int>(140, 115)})
        movePointerTo(at);
    EXPECT_TRUE(tip.looking());
    ASSERT_TRUE(pumpMessagesUntil([&] { return tip.isVisible(); }, 5000)) << "no tip came";

    // A second after the tip's delay without a pointer event, the looks stop; the tip stays up.
    EXPECT_TRUE(pumpMessagesUntil([&] { return !tip.looking(); }, delayMs + 3000));
    EXPECT_TRUE(tip.isVisible());
    EXPECT_FALSE(desktopPollsThePointer());

    // The pointer leaving the button wakes the looks again, and they hide the tip.
    movePointerTo({20, 250});
    EXPECT_TRUE(tip.looking());
    EXPECT_TRUE(pumpMessagesUntil([&] { return !tip.isVisible(); }, 5000));
}
} // namespace themed_tooltip_on_display_test
