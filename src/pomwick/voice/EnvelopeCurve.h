#pragma once

#include <cstdint>

namespace pomwick
{
// Shape of one envelope segment over its normalised time t in 0..1.
enum class EnvelopeCurve : std::int32_t
{
    linear = 0,     // t
    smoothstep = 1, // (3 - 2t) t^2
    cubicOut = 2    // 1 - (1 - t)^3
};

inline double shapeCurve(EnvelopeCurve curve, double t)
{
    switch (curve)
    {
    case EnvelopeCurve::smoothstep:
        return (3.0 - 2.0 * t) * t * t;
    case EnvelopeCurve::cubicOut:
    {
        const double u = 1.0 - t;
        return 1.0 - u * u * u;
    }
    case EnvelopeCurve::linear:
        break;
    }
    return t;
}
} // namespace pomwick
