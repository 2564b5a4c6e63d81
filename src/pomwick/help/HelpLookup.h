#pragma once

#include <string_view>

namespace pomwick::help
{
// The help text of a component ID, empty when there is none: its own row first, then, for effect
// parameters (IDs starting with "fx"), the first rule whose suffix ends the ID. Case-sensitive.
std::string_view control(std::string_view id);
} // namespace pomwick::help
