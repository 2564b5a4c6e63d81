#pragma once

namespace ovk::ui
{
// JUCE's windows on Linux hand their waiting repaints to the screen from a timer at the display's
// refresh rate, or at 100 Hz where the display does not say its rate (a virtual X server, some
// remote desktops): a window left alone is woken that often. Such displays are taken to refresh at
// `hz` (60, the common rate). A window reads the rate when it is made and when it moves, so this is
// called before the windows are made. Returns how many displays were given the rate.
int assumeRefreshRateWhereUnknown(double hz = 60.0);
} // namespace ovk::ui
