#pragma once

#include "pomwick/library/SoundPreset.h"
#include "pomwick/model/Result.h"

#include <cstddef>
#include <string>
#include <vector>

class PomwickProcessor;

namespace pomwick::ui
{
// One entry of the list the preset arrows walk: the combined index the processor loads and the
// preset's id.
struct BrowseEntry
{
    std::size_t position = 0;
    std::string key;

    bool operator==(const BrowseEntry&) const = default;
};

// The starting points grouped by category, then every saved sound in order.
std::vector<BrowseEntry> presetBrowseList(const std::vector<presets::SoundPreset>& saved);

// Loads the next (or previous) preset that loads: the neighbours are tried in turn, wrapping around,
// so a preset that cannot load is stepped over. The last refusal met on the way (so that the user
// learns why a preset was passed over, or why nothing loaded), else the load's success.
control::Result stepPreset(PomwickProcessor& processor, bool forward);
} // namespace pomwick::ui
