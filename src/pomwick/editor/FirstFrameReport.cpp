#include "pomwick/editor/FirstFrameReport.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <ctime>
#include <utility>

namespace pomwick::ui
{
namespace
{
// Taken while the program's statics are set up, before main: the application's own start.
const juce::int64 programStart = juce::Time::currentTimeMillis();
} // namespace

void FirstFrameReport::afterwards(std::function<void()> work)
{
    waiting.push_back(std::move(work));
    if (told)
        triggerAsyncUpdate();
}

void FirstFrameReport::handleAsyncUpdate()
{
    for (auto& work : std::exchange(waiting, {}))
        work();
}

void FirstFrameReport::painted()
{
    if (told)
        return;
    told = true;
    // (The frame reaches the screen when this paint returns; the waiting work comes after.)
    if (!waiting.empty())
        triggerAsyncUpdate();
    if (juce::SystemStats::getEnvironmentVariable("POMWICK_REPORT_FIRST_FRAME", {}).isEmpty())
        return;
    // The processor time the process spent so far, all threads, tells the start's own work apart
    // from waiting for a busy machine.
    const auto spent = static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
    const auto now = juce::Time::currentTimeMillis();
    const auto line = "First frame painted at " + juce::String(now) + " ms, " +
                      juce::String(now - programStart) + " ms after the program started, after " +
                      juce::String(juce::roundToInt(spent)) + " ms of processor time.\n";
    std::fputs(line.toRawUTF8(), stderr);
    std::fflush(stderr);
}
} // namespace pomwick::ui
