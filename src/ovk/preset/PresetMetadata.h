#pragma once

#include "ovk/preset/PresetIdentity.h"
#include "ovk/preset/PresetSource.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace ovk::preset
{
// Everything a preset says about itself besides its state bytes.
struct PresetMetadata
{
    // The sort order of a preset that has none.
    static constexpr std::int32_t noSortOrder = std::numeric_limits<std::int32_t>::max();

    PresetIdentity identity;
    PresetSource source = PresetSource::none;
    std::string author;
    std::string description;
    std::string timestamp; // kept as written, never interpreted
    std::string engine;
    std::string useCase;
    std::int32_t intensity = 0; // 0 none, 1 subtle, 2 balanced, 3 assertive, 4 extreme
    std::vector<std::string> tags;
    bool isCleanStarter = false;
    std::int32_t sortOrder = noSortOrder;
};
} // namespace ovk::preset
