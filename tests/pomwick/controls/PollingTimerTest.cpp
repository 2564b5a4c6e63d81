// Polling timers share one JUCE timer: however many poll, the message thread is woken as often as
// the fastest of them asks, each still polls at its own rate, and polls may stop or delete polling
// timers (their own or others) while the shared timer walks them.
#include "../../ovk/trevane/MessagePump.h"

#include "pomwick/controls/PollingTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
class Poller : public pomwick::ui::PollingTimer
{
public:
    Poller(int fullHz, int idleHz) : PollingTimer(fullHz, idleHz) {}
    ~Poller() override { stopPolling(); }

    using PollingTimer::startPolling;
    using PollingTimer::stopPolling;
    using PollingTimer::wake;

    int polls = 0;
    bool changing = false;
    std::function<void()> onPoll;

private:
    bool poll() override
    {
        ++polls;
        if (onPoll)
            onPoll();
        return changing;
    }
};

class PollingTimerTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;

    // Pumps the message loop for about `ms` and gives the shared timer's ticks and the seconds passed.
    static std::pair<std::uint64_t, double> run(int ms)
    {
        const auto ticks = pomwick::ui::PollingTimer::ticksSoFar();
        const double start = juce::Time::getMillisecondCounterHiRes();
        pumpMessagesFor(ms);
        return {pomwick::ui::PollingTimer::ticksSoFar() - ticks,
                (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0};
    }
};
} // namespace

TEST_F(PollingTimerTest, ManyTimersWakeTheMessageThreadAsOftenAsTheFastest)
{
    // Their idle rates after a quiet second at the full rates; the fastest idles at 10 Hz.
    struct Case
    {
        int fullHz, idleHz;
    };
    const Case cases[] = {{60, 10}, {15, 4}, {15, 4}, {20, 4}, {30, 4}};
    std::vector<std::unique_ptr<Poller>> pollers;
    for (const auto& c : cases)
    {
        pollers.push_back(std::make_unique<Poller>(c.fullHz, c.idleHz));
        pollers.back()->startPolling();
    }

    // At the full rates: the shared timer ticks at about 60 Hz, not at the sum (140 Hz).
    auto [ticks, seconds] = run(500);
    EXPECT_LE(static_cast<double>(ticks), 65.0 * seconds + 2.0);
    EXPECT_GE(pollers[1]->polls, 3) << "the 15 Hz timer polled on the shared ticks";

    // Quiet: each falls back to its idle rate, and the shared timer to the fastest of those.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            for (const auto& p : pollers)
                if (p->pollingHz() != 10 && p->pollingHz() != 4)
                    return false;
            return true;
        },
        5000));
    for (auto& p : pollers)
        p->polls = 0;
    std::tie(ticks, seconds) = run(2000);
    EXPECT_LE(static_cast<double>(ticks), 10.0 * seconds + 2.0) << "ticks for the polls left alone";
    EXPECT_NEAR(pollers[0]->polls / seconds, 10.0, 2.5);
    for (std::size_t i = 1; i < pollers.size(); ++i)
        EXPECT_NEAR(pollers[i]->polls / seconds, 4.0, 1.5) << "timer " << i;

    // A change found brings one timer back to its full rate, and the shared timer with it.
    pollers[3]->changing = true;
    pollers[3]->wake();
    EXPECT_EQ(pollers[3]->pollingHz(), 20);
    pollers[3]->polls = 0;
    std::tie(ticks, seconds) = run(500);
    EXPECT_NEAR(pollers[3]->polls / seconds, 20.0, 5.0);
    EXPECT_LE(static_cast<double>(ticks), 20.0 * seconds + 2.0);

    // None polling: the shared timer stops.
    for (auto& p : pollers)
        p->stopPolling();
    std::tie(ticks, seconds) = run(300);
    EXPECT_EQ(ticks, 0u);
}

TEST_F(PollingTimerTest, PollsMayStopAndDeleteTimersWhileTheyAreWalked)
{
    auto first = std::make_unique<Poller>(30, 4);
    auto second = std::make_unique<Poller>(30, 4);
    auto third = std::make_unique<Poller>(30, 4);
    // The first poll deletes the second timer and stops itself; the third goes on polling.
    first->onPoll = [&]
    {
        second.reset();
        first->stopPolling();
    };
    for (auto* p : {first.get(), second.get(), third.get()})
        p->startPolling();

    ASSERT_TRUE(pumpMessagesUntil([&] { return third->polls >= 5; }, 5000));
    EXPECT_EQ(first->polls, 1);
    EXPECT_EQ(second, nullptr);
    EXPECT_FALSE(first->polling());

    // The last timer deleted inside its own poll takes the shared timer with it.
    third->onPoll = [&] { third.reset(); };
    ASSERT_TRUE(pumpMessagesUntil([&] { return third == nullptr; }, 5000));
    EXPECT_EQ(run(200).first, 0u);
}

TEST_F(PollingTimerTest, WindowFramesAreTheClockWhileTheyCome)
{
    Poller fast(60, 10), slow(15, 4);
    fast.changing = slow.changing = true; // both stay at their full rates
    fast.startPolling();
    slow.startPolling();

    // Frames at 60 Hz for a second: the polls ride them, and the shared timer does not tick.
    pumpMessagesFor(100);
    fast.polls = slow.polls = 0;
    const auto ticks = pomwick::ui::PollingTimer::ticksSoFar();
    const double start = juce::Time::getMillisecondCounterHiRes();
    double nextFrame = start;
    while (juce::Time::getMillisecondCounterHiRes() < start + 1000.0)
    {
        if (juce::Time::getMillisecondCounterHiRes() >= nextFrame)
        {
            pomwick::ui::PollingTimer::frameArrived();
            nextFrame += 1000.0 / 60.0;
        }
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    // (Once a second it looks whether the frames still come.)
    EXPECT_LE(pomwick::ui::PollingTimer::ticksSoFar() - ticks, 2u)
        << "the shared timer woke beside the frames";
    EXPECT_NEAR(fast.polls / seconds, 60.0, 8.0);
    EXPECT_NEAR(slow.polls / seconds, 15.0, 3.0);

    // The frames stop (the window went): within a second the shared timer polls again.
    slow.polls = 0;
    EXPECT_TRUE(pumpMessagesUntil([&] { return slow.polls >= 3; }, 2500));
}
