#pragma once

#include <array>
#include <string_view>

namespace pomwick
{
// One place the XY pad can send an axis to: its name and what a full-depth movement does.
struct XyDestination
{
    std::string_view name;
    std::string_view range;
};

// The twelve destinations, indexed by the value of "gestureXTarget" and "gestureYTarget".
extern const std::array<XyDestination, 12> xyDestinations;

// The row for a target value; values past the end read as the last row, negative ones as the first.
const XyDestination& xyDestination(int target);
} // namespace pomwick
