/*
 * Orders preset indices for trying one after another, by stepping once round the ring of ids.
 */
#include "ovk/preset/PresetNavigation.h"

#include <algorithm>

namespace ovk::preset
{
std::vector<std::size_t> presetNavigationAttemptOrder(const std::vector<std::string>& ids,
                                                      const std::string& currentId,
                                                      PresetNavigationDirection direction)
{
    const auto n = static_cast<std::ptrdiff_t>(ids.size());
    if (n == 0)
        return {};
    const bool forward = direction == PresetNavigationDirection::forward;
    const auto found = currentId.empty() ? ids.end() : std::find(ids.begin(), ids.end(), currentId);
    // The start lies one step before the first candidate: with three ids and none current, forward
    // goes from -1 to 0, 1, 2 and backward from 0 to 2, 1, 0.
    std::ptrdiff_t p = found != ids.end() ? found - ids.begin() : (forward ? -1 : 0);
    std::vector<std::size_t> order;
    order.reserve(ids.size());
    for (std::ptrdiff_t i = 0; i < n; ++i)
    {
        p = forward ? (p + 1) % n : (p + n - 1) % n;
        order.push_back(static_cast<std::size_t>(p));
    }
    return order;
}
} // namespace ovk::preset
