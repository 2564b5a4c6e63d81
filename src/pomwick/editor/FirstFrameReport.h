#pragma once

namespace pomwick::ui
{
// Tells when the editor painted its first frame: once, and only while the environment variable
// POMWICK_REPORT_FIRST_FRAME is set, one line on the standard error with the wall-clock time in
// milliseconds since 1970 (the start time measurement compares it with the launch's) and the
// processor time the process had spent.
class FirstFrameReport
{
public:
    void painted();

private:
    bool told = false;
};
} // namespace pomwick::ui
