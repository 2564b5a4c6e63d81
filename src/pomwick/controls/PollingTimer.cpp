#include "pomwick/controls/PollingTimer.h"

#include <algorithm>
#include <vector>

namespace pomwick::ui
{
namespace
{
// A tick this early still polls: the shared timer counts whole milliseconds.
constexpr double earlyMs = 2.0;
std::atomic<std::uint64_t> ticks{0};

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

int periodMs(int hz)
{
    return 1000 / hz; // as JUCE's own timers count it
}
} // namespace

// The shared timer: ticks at the fastest running rate and lets each running polling timer look.
// Polls may start, stop, create and delete polling timers (the shared timer itself too, when the
// last one goes) while it walks them.
class PollingTimer::Driver final : public juce::Timer, public std::enable_shared_from_this<Driver>
{
public:
    static std::shared_ptr<Driver> shared()
    {
        static std::weak_ptr<Driver> current;
        auto driver = current.lock();
        if (driver == nullptr)
            current = driver = std::make_shared<Driver>();
        return driver;
    }

    ~Driver() override { stopTimer(); }

    void add(PollingTimer& t)
    {
        if (std::find(running.begin(), running.end(), &t) == running.end())
            running.push_back(&t);
        retune();
    }

    void remove(PollingTimer& t)
    {
        if (const auto found = std::find(running.begin(), running.end(), &t); found != running.end())
        {
            if (walking > 0)
                *found = nullptr;
            else
                running.erase(found);
        }
        retune();
    }

    void retune()
    {
        int fastest = 0;
        for (const auto* t : running)
            if (t != nullptr)
                fastest = std::max(fastest, t->hz);
        if (fastest == rate)
            return;
        rate = fastest;
        if (rate > 0)
            startTimerHz(rate);
        else
            stopTimer();
    }

private:
    void timerCallback() override
    {
        const auto keep = shared_from_this();
        ticks.fetch_add(1, std::memory_order_relaxed);
        const double now = nowMs();
        ++walking;
        // Timers started by a poll join from the next tick on.
        const auto count = running.size();
        for (std::size_t i = 0; i < count && i < running.size(); ++i)
            if (auto* t = running[i])
                t->tick(now);
        if (--walking == 0)
            running.erase(std::remove(running.begin(), running.end(), nullptr), running.end());
    }

    std::vector<PollingTimer*> running;
    int rate = 0;
    int walking = 0;
};

std::atomic<std::uint64_t> PollingTimer::polls{0};

PollingTimer::PollingTimer(int full, int idle) : fullHz(full), idleHz(idle) {}

PollingTimer::~PollingTimer()
{
    stopPolling();
}

std::uint64_t PollingTimer::ticksSoFar()
{
    return ticks.load(std::memory_order_relaxed);
}

void PollingTimer::startPolling()
{
    quiet = 0;
    run(fullHz);
}

void PollingTimer::stopPolling()
{
    hz = 0;
    if (driver != nullptr)
        driver->remove(*this);
}

void PollingTimer::wake()
{
    quiet = 0;
    if (polling() && hz != fullHz)
        run(fullHz);
}

void PollingTimer::run(int rate)
{
    hz = rate;
    dueMs = nowMs() + periodMs(rate);
    if (driver == nullptr)
        driver = Driver::shared();
    driver->add(*this);
}

void PollingTimer::tick(double now)
{
    if (now + earlyMs < dueMs)
        return;
    dueMs += periodMs(hz);
    // Late ticks (a busy message thread) are not made up for.
    if (dueMs < now)
        dueMs = now + periodMs(hz);

    polls.fetch_add(1, std::memory_order_relaxed);
    const bool changed = poll();
    // The poll may have stopped the timer or woken it.
    if (!polling())
        return;
    if (changed)
    {
        quiet = 0;
        if (hz != fullHz)
            run(fullHz);
    }
    else if (hz == fullHz && ++quiet >= fullHz)
        run(idleHz);
}
} // namespace pomwick::ui
