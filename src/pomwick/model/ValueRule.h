#pragma once

#include "pomwick/model/Parameter.h"

#include <algorithm>
#include <cmath>

namespace pomwick::sound
{
// The one rule by which a raw parameter value is taken: not finite gives the row's default, anything
// else is clamped to the row's range.
inline float legalValue(const Parameter& row, float value) noexcept
{
    return std::isfinite(value) ? std::clamp(value, row.minimum, row.maximum) : row.defaultValue;
}
} // namespace pomwick::sound
