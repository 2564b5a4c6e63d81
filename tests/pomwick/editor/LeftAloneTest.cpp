// The editor in a window of its own, left alone with reduced motion: once the opening frames are
// painted and its polls have slowed, five seconds pass without a paint, its polling timers fire
// no more than 60 times a second all together and wake the message thread no more than the window's
// own frames do, and nothing keeps the desktop polling the pointer.
#include "../../ovk/trevane/MessagePump.h"
#include "EditorFixture.h"

#include "pomwick/controls/PollingTimer.h"

#include <cstdint>

namespace
{
// The window's top component: every paint of any part of the window passes through it.
class PaintCounter : public juce::Component
{
public:
    void paintOverChildren(juce::Graphics&) override
    {
        ++paints;
        lastPaint = juce::Time::getMillisecondCounterHiRes();
    }

    int paints = 0;
    double lastPaint = 0.0;
};

// The desktop polls the pointer ten times a second from a timer of its own (a private base) while
// any global mouse listener exists: every JUCE text editor and JUCE's tooltip window are one.
bool desktopPollsThePointer()
{
    return ((juce::Timer&)juce::Desktop::getInstance()).isTimerRunning(); // NOLINT
}

using LeftAlone = EditorFixture;

TEST_F(LeftAlone, WithReducedMotionNothingIsPaintedAndThePollsSlowDown)
{
    auto editor = open(store());
    editor->chooseReducedMotion(true);
    PaintCounter window;
    window.setSize(editor->getWidth(), editor->getHeight());
    window.addAndMakeVisible(*editor);
    window.setTopLeftPosition(40, 30);
    window.addToDesktop(0);
    window.setVisible(true);

    // Settled: the opening frames painted, then a second and a half without a paint and a second in
    // which the polls fired at their slow rates.
    const auto polls = [] { return pomwick::ui::PollingTimer::pollsSoFar(); };
    std::uint64_t pollsBefore = polls();
    double since = juce::Time::getMillisecondCounterHiRes();
    bool settled = false;
    const double limit = since + 30000.0;
    while (!settled && juce::Time::getMillisecondCounterHiRes() < limit)
    {
        pumpMessagesFor(100);
        const double now = juce::Time::getMillisecondCounterHiRes();
        if (now - since >= 1000.0)
        {
            settled = window.paints > 0 && now - window.lastPaint >= 1500.0 &&
                      static_cast<double>(polls() - pollsBefore) <= 60.0 * (now - since) / 1000.0;
            pollsBefore = polls();
            since = now;
        }
    }
    ASSERT_TRUE(settled) << "the window kept painting (" << window.paints
                         << " paints) or polling at more than 60 looks a second for 30 s";

    const int paintsBefore = window.paints;
    pollsBefore = polls();
    const auto ticksBefore = pomwick::ui::PollingTimer::ticksSoFar();
    const double start = juce::Time::getMillisecondCounterHiRes();
    pumpMessagesFor(5000);
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    EXPECT_EQ(window.paints, paintsBefore) << "painted while nothing changed";
    EXPECT_LE(static_cast<double>(polls() - pollsBefore), 60.0 * seconds)
        << "the polling timers fired " << (polls() - pollsBefore) << " times in " << seconds << " s";
    EXPECT_GT(polls(), pollsBefore) << "the polls stopped";
    // (It looks once a second whether the frames still come.)
    EXPECT_LE(static_cast<double>(pomwick::ui::PollingTimer::ticksSoFar() - ticksBefore), seconds + 1.0)
        << "the polls woke the message thread by a timer of their own beside the window's frames";
    EXPECT_FALSE(desktopPollsThePointer());

    window.removeFromDesktop();
    window.removeChildComponent(editor.get());
}
} // namespace
