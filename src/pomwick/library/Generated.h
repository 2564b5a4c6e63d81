#pragma once

#include "pomwick/model/Sketch.h"

#include <string_view>

namespace pomwick::drawings
{
// A ready-made sketch with the name the status line shows; only catalogue pictures are `picture`
// (they keep their shape and are not snapped to the scale).
struct Generated
{
    Sketch sketch;
    std::string_view name; // constant text
    bool picture = false;
};
} // namespace pomwick::drawings
