#include "ovk/ui/DisplayRates.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovk::ui
{
int assumeRefreshRateWhereUnknown(double hz)
{
    // The desktop hands its displays out as const, but owns them as changeable values.
    auto& displays = const_cast<juce::Displays&>(juce::Desktop::getInstance().getDisplays());
    int given = 0;
    for (auto& display : displays.displays)
        // JUCE counts a rate that rounds to 0 Hz as unknown too.
        if (juce::roundToInt(display.verticalFrequencyHz.value_or(0.0)) == 0)
        {
            display.verticalFrequencyHz = hz;
            ++given;
        }
    return given;
}
} // namespace ovk::ui
