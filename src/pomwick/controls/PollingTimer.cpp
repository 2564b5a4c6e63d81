#include "pomwick/controls/PollingTimer.h"

namespace pomwick::ui
{
std::atomic<std::uint64_t> PollingTimer::polls{0};

PollingTimer::PollingTimer(int full, int idle) : fullHz(full), idleHz(idle) {}

void PollingTimer::startPolling()
{
    quiet = 0;
    run(fullHz);
}

void PollingTimer::stopPolling()
{
    stopTimer();
    hz = 0;
}

void PollingTimer::wake()
{
    quiet = 0;
    if (isTimerRunning() && hz != fullHz)
        run(fullHz);
}

void PollingTimer::run(int rate)
{
    hz = rate;
    startTimerHz(rate);
}

void PollingTimer::timerCallback()
{
    polls.fetch_add(1, std::memory_order_relaxed);
    const bool changed = poll();
    // The poll may have stopped the timer or woken it.
    if (!isTimerRunning())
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
