#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace pomwick::ui
{
// Tells when the editor painted its first frame: once, and only while the environment variable
// POMWICK_REPORT_FIRST_FRAME is set, one line on the standard error with the wall-clock time in
// milliseconds since 1970 (the start time measurement compares it with the launch's) and the
// processor time the process had spent. Work that can wait for the first frame (`afterwards`) runs
// on the message thread once the frame is on the screen, after the messages already waiting, in the
// order given; work given after the frame runs at once (as a message).
class FirstFrameReport : private juce::AsyncUpdater
{
public:
    ~FirstFrameReport() override { cancelPendingUpdate(); }
    void painted();
    void afterwards(std::function<void()> work);

private:
    void handleAsyncUpdate() override;

    bool told = false;
    std::vector<std::function<void()>> waiting;
};
} // namespace pomwick::ui
