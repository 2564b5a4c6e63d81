#include "pomwick/fx/AllpassSweepTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick
{

namespace
{

constexpr double lowestCorner = 180.0;
constexpr double halfLogTwenty = 0.5 * 2.9957322735539909; // ln 20 / 2

double cornerOf(double u, double rate) noexcept
{
    return std::min(lowestCorner * std::exp(halfLogTwenty * u), 0.4 * rate);
}

} // namespace

double AllpassSweepTable::exact(double u, double rate) noexcept
{
    const double t = std::tan(std::numbers::pi * cornerOf(u, rate) / rate);
    return (t - 1.0) / (t + 1.0);
}

void AllpassSweepTable::prepare(double rate)
{
    // Past the position where the corner meets its ceiling the coefficient holds still; the table
    // spans only the part that moves, so it never straddles the bend.
    const double ceilingPosition = std::log(0.4 * rate / lowestCorner) / halfLogTwenty;
    const double span = std::clamp(ceilingPosition, 1e-3, 2.0);
    const double spacing = span / intervals;
    for (std::size_t i = 0; i <= static_cast<std::size_t>(intervals); ++i)
    {
        const double u = spacing * static_cast<double>(i);
        const double w = std::numbers::pi * cornerOf(u, rate) / rate;
        // The coefficient is tan(w - pi / 4); its derivative is (1 + a^2) dw/du, and dw/du = w ln 20 / 2.
        const double a = std::tan(w - 0.25 * std::numbers::pi);
        value[i] = static_cast<float>(a);
        slope[i] = static_cast<float>((1.0 + a * a) * w * halfLogTwenty * spacing);
    }
    end = static_cast<float>(span);
    knotsPerUnit = static_cast<float>(intervals / span);
}

} // namespace pomwick
