#pragma once

#include "pomwick/core/Drawer.h"
#include "pomwick/model/ControlHistory.h"
#include "pomwick/sources/Source.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pomwick
{
// The sound a built-in starting point opens as: its patch, with `source` (the drawer item it names),
// and its values; `savedSoundIndex` is its position.
ControlHistory::Snapshot startingPointSound(std::size_t position, std::shared_ptr<const Source> source);

// Whether two sounds are one: the same source, patch settings and sketch, and every value within
// 0.0001 (a NaN never matching). The sketch bending notes counts only with the Wave layer on.
bool sameSound(const ControlHistory::Snapshot& a, const ControlHistory::Snapshot& b);

// The position of the built-in starting point that `s` is, opened with `drawer`'s sound for it; -1
// when it is none of them. Only the starting points of the sound's own drawer item are built.
std::int32_t startingPointOf(const ControlHistory::Snapshot& s, const Drawer& drawer);
} // namespace pomwick
