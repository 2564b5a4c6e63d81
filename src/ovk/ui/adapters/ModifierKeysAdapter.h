#pragma once

#include "ovk/ui/kernel/ReadoutValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovk::ui::adapters
{
// The toolkit's modifier set of a JUCE pointer event (command is Ctrl off the Mac).
inline kernel::ModSet modSetOf(const juce::ModifierKeys& mods)
{
    kernel::ModSet set;
    set.command = mods.isCommandDown() ? 1 : 0;
    set.alt = mods.isAltDown() ? 1 : 0;
    set.shift = mods.isShiftDown() ? 1 : 0;
    set.control = mods.isCtrlDown() ? 1 : 0;
    return set;
}
} // namespace ovk::ui::adapters
