#pragma once

#include "pomwick/sources/Source.h"

#include <memory>
#include <vector>

namespace pomwick::state
{
// The recordings a pair container stores once for both of its sounds.
using SourceTable = std::vector<std::shared_ptr<const Source>>;
} // namespace pomwick::state
