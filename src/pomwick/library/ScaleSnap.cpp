#include "pomwick/library/ScaleSnap.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pomwick::drawings
{
namespace
{
// Allowed pitch classes by scale, bit n for class n.
constexpr std::array<unsigned, 3> classes{
    (1u << 0) | (1u << 2) | (1u << 4) | (1u << 5) | (1u << 7) | (1u << 9) | (1u << 11), // Major
    (1u << 0) | (1u << 2) | (1u << 3) | (1u << 5) | (1u << 7) | (1u << 8) | (1u << 10), // Minor
    0xFFFu,                                                                             // Chromatic
};
} // namespace

void snapToScale(Sketch& sketch, int scale) noexcept
{
    const auto allowed = classes[static_cast<std::size_t>(std::clamp(scale, 0, 2))];
    for (std::size_t i = 0; i < sketch.count; ++i)
    {
        auto& p = sketch.points[i];
        const double t = (0.5 - static_cast<double>(p.y)) * 24.0;
        int best = 0;
        double distance = 100.0;
        for (int k = -12; k <= 12; ++k)
        {
            if ((allowed >> ((k % 12 + 12) % 12) & 1u) == 0)
                continue;
            // Ascending order and a strictly smaller distance: ties keep the lower semitone.
            if (const double d = std::abs(t - k); d < distance)
            {
                best = k;
                distance = d;
            }
        }
        p.y = 0.5f - static_cast<float>(best) / 24.0f;
    }
}
} // namespace pomwick::drawings
