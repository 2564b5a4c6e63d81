#pragma once

#include "pomwick/library/Generated.h"

#include <cstddef>
#include <optional>

namespace pomwick
{
// The ready-made sketch number n: the catalogue pictures first, then the musical gesture styles.
// Each carries the seed 0x50540000 | n. None past the last style.
std::optional<drawings::Generated> readyMadeSketch(std::size_t n);
} // namespace pomwick
