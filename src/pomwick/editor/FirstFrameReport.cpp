#include "pomwick/editor/FirstFrameReport.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <ctime>

namespace pomwick::ui
{
void FirstFrameReport::painted()
{
    if (told)
        return;
    told = true;
    if (juce::SystemStats::getEnvironmentVariable("POMWICK_REPORT_FIRST_FRAME", {}).isEmpty())
        return;
    // The processor time the process spent so far, all threads, tells the start's own work apart
    // from waiting for a busy machine.
    const auto spent = static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
    const auto line = "First frame painted at " + juce::String(juce::Time::currentTimeMillis()) +
                      " ms, after " + juce::String(juce::roundToInt(spent)) + " ms of processor time.\n";
    std::fputs(line.toRawUTF8(), stderr);
    std::fflush(stderr);
}
} // namespace pomwick::ui
