#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ovk::preset
{
enum class PresetNavigationDirection : std::int32_t
{
    forward = 0,
    backward = 1,
};

// Indices into `ids` in the order the next (forward) or previous (backward) preset should be tried:
// starting beside the current one, wrapping around, ending with the current one. Without a current id
// forward starts at the first and backward at the last.
std::vector<std::size_t> presetNavigationAttemptOrder(const std::vector<std::string>& ids,
                                                      const std::string& currentId,
                                                      PresetNavigationDirection direction);
} // namespace ovk::preset
