#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace pomwick::presets
{
// The categories of the built-in starting points in the order the preset menu shows them: each the
// first time a row names it.
std::vector<std::string_view> categories();

// The rows of the starting-point table grouped by `categories()`, each group in table order.
std::vector<std::size_t> browseOrder();
} // namespace pomwick::presets
