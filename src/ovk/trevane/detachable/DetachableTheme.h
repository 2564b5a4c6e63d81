#pragma once

#include "ovk/ui/UiTheme.h"
#include "ovk/ui/kernel/Theme.h"

namespace ovk::trevane
{
// The default theme the detachable window's parts paint with, resolved once.
const ovk::ui::UiThemeResolved& defaultDetachableTheme();
const ovk::ui::kernel::ThemeSnapshot& defaultDetachableKernelTheme();

// Entries of the theme's colour set the parts use.
namespace detachableColour
{
inline constexpr int gold = 0;
inline constexpr int goldTint = 1;
inline constexpr int background = 3;
inline constexpr int iconFace = 5;
inline constexpr int hint = 11;
} // namespace detachableColour

juce::Colour detachableColourAt(int index);
} // namespace ovk::trevane
