/*
 * Accepts a sketch when its count fits and both coordinates of each counted point are legal.
 */
#include "pomwick/model/Sketch.h"

#include <cmath>

namespace pomwick
{
namespace
{
bool unitValue(float v) noexcept
{
    return std::isfinite(v) && v >= 0.0f && v <= 1.0f;
}
} // namespace

bool Sketch::isValid() const noexcept
{
    // Comes first so the loop cannot index past the array.
    if (count > capacity)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!unitValue(points[i].x) || !unitValue(points[i].y))
            return false;
    return true;
}
} // namespace pomwick
