#pragma once

#include "ovk/ui/UiTheme.h"
#include "ovk/ui/kernel/Theme.h"

#include <juce_graphics/juce_graphics.h>

namespace ovk::ui::adapters
{
// The renderer-neutral snapshot of a resolved theme.
kernel::ThemeSnapshot makeKernelThemeSnapshot(const UiThemeResolved& theme, kernel::ProductThemeId id);

// The font of a text role at max(scale x global scale, 0.5) x the role's size, from the toolkit fonts.
juce::Font makeFont(const kernel::ThemeSnapshot& snapshot, kernel::TextRole role, float scale);
} // namespace ovk::ui::adapters
