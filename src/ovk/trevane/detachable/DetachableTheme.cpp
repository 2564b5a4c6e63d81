/*
 * Resolves the default theme on first use and keeps it in function-local statics, so the kernel
 * snapshot and the colour lookups all derive from that one resolved theme.
 */
#include "ovk/trevane/detachable/DetachableTheme.h"

#include "ovk/ui/adapters/UiThemeKernelAdapter.h"

namespace ovk::trevane
{
const ovk::ui::UiThemeResolved& defaultDetachableTheme()
{
    static const auto theme = ovk::ui::resolveTheme(ovk::ui::defaultUiThemeBase(), {});
    return theme;
}

const ovk::ui::kernel::ThemeSnapshot& defaultDetachableKernelTheme()
{
    static const auto snapshot = ovk::ui::adapters::makeKernelThemeSnapshot(defaultDetachableTheme(), 0);
    return snapshot;
}

juce::Colour detachableColourAt(int index)
{
    return defaultDetachableTheme().trevane.colours[static_cast<std::size_t>(index)];
}
} // namespace ovk::trevane
