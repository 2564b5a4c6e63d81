#include "pomwick/controls/PollingTimer.h"

#include <algorithm>
#include <vector>

namespace pomwick::ui
{
namespace
{
// A tick this early still polls: the shared timer counts whole milliseconds.
constexpr double earlyMs = 2.0;
// Frames this recent are the clock; the JUCE timer then only watches, once a second, for them to stop.
constexpr double framesLiveMs = 250.0;
constexpr int watchHz = 1;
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

// The shared clock: window frames while they come, else a JUCE timer at the fastest running rate;
// each tick lets each running polling timer look. Polls may start, stop, create and delete polling
// timers (the shared clock itself too, when the last one goes) while it walks them.
class PollingTimer::Driver final : public juce::Timer, public std::enable_shared_from_this<Driver>
{
public:
    static std::shared_ptr<Driver> shared(bool make = true)
    {
        static std::weak_ptr<Driver> current;
        auto driver = current.lock();
        if (driver == nullptr && make)
            current = driver = std::make_shared<Driver>();
        return driver;
    }

    void frame()
    {
        const double now = nowMs();
        const bool wereLive = framesLive(now);
        lastFrameMs = now;
        if (!wereLive)
            retune(true);
        walk(now);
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

    void retune(bool force = false)
    {
        int fastest = 0;
        for (const auto* t : running)
            if (t != nullptr)
                fastest = std::max(fastest, t->hz);
        const int wanted = fastest == 0 ? 0 : framesLive(nowMs()) ? watchHz : fastest;
        if (wanted == timerHz && !force)
            return;
        timerHz = wanted;
        if (timerHz > 0)
            startTimerHz(timerHz);
        else
            stopTimer();
    }

private:
    bool framesLive(double now) const { return now - lastFrameMs < framesLiveMs; }

    void timerCallback() override
    {
        ticks.fetch_add(1, std::memory_order_relaxed);
        const double now = nowMs();
        if (framesLive(now))
            return; // watching: the frames poll
        if (timerHz == watchHz)
            retune(true); // the frames stopped: the timer takes over at the polls' rate
        walk(now);
    }

    void walk(double now)
    {
        const auto keep = shared_from_this();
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
    int timerHz = 0;
    int walking = 0;
    double lastFrameMs = -1.0e9;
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

void PollingTimer::frameArrived()
{
    if (const auto driver = Driver::shared(false))
        driver->frame();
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
