#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace pomwick::stage
{
inline constexpr std::size_t nodeCount = 10;

// Node indices of the scene, in `Settings::parts` order.
enum Node : std::size_t
{
    back = 0,
    floor = 1,
    band = 2,
    mascot = 3, // the group node: no image and no size
    feet = 4,
    body = 5,
    wing = 6,
    head = 7,
    pencil = 8,
    cloud = 9,
};

inline constexpr std::array<std::string_view, nodeCount> ids{"back", "floor", "band", "pomwick", "feet",
                                                             "body", "wing",  "head", "pencil",  "cloud"};
} // namespace pomwick::stage
