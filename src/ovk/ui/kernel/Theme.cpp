/*
 * Looks up a role's style; roles outside 1..23 share slot 0.
 */
#include "ovk/ui/kernel/Theme.h"

namespace ovk::ui::kernel
{
const TextStyle& textStyle(const ThemeSnapshot& snapshot, TextRole role)
{
    return snapshot.styles[static_cast<std::size_t>(toIndex(role))];
}
} // namespace ovk::ui::kernel
