#include "pomwick/voice/PreparedExtendedBodyBank.h"

#include "pomwick/voice/BankTables.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
PreparedExtendedBodyBank::PreparedExtendedBodyBank()
    : data(static_cast<std::size_t>(families * levels * tableSize), 0.0f)
{
    const std::vector<double> sine = bank::sineTable(points);
    const std::vector<double> weight = bank::harmonicWeights(1024, 1);
    const std::vector<double> weight2 = bank::harmonicWeights(1024, 2);
    constexpr unsigned mask = points - 1;
    const auto at = [this](int family, int level, unsigned i) -> float&
    {
        return data[(static_cast<std::size_t>(family) * levels + static_cast<std::size_t>(level)) *
                        tableSize +
                    i];
    };
    for (unsigned i = 0; i < points; ++i)
    {
        double sawSum = 0.0, squareSum = 0.0, triangleSum = 0.0;
        int level = 0;
        for (unsigned j = 1; j <= 1024; ++j)
        {
            const double s = sine[(i * j) & mask];
            const double term = s * weight[j];
            sawSum += term;
            if ((j & 1u) != 0)
            {
                squareSum += term;
                const double t = s * weight2[j];
                triangleSum += (j % 4 == 1) ? t : -t;
            }
            if (static_cast<std::int32_t>(j) == extendedHarmonicCounts[static_cast<std::size_t>(level)])
            {
                at(0, level, i) = static_cast<float>(0.3 * sawSum);
                at(1, level, i) = static_cast<float>(0.3 * squareSum);
                at(2, level, i) = static_cast<float>(0.3 * triangleSum);
                level = std::min(level + 1, levels - 1);
            }
        }
    }
    for (int f = 0; f < families; ++f)
        for (int l = 0; l < levels; ++l)
            at(f, l, points) = at(f, l, 0);
}

float PreparedExtendedBodyBank::sample(int family, double phase, double frequencyHz, double sampleRate) const
{
    return read(blend(family, frequencyHz, sampleRate), phase);
}

bank::Blend PreparedExtendedBodyBank::blend(int family, double frequencyHz, double sampleRate) const
{
    family = std::clamp(family, 0, families - 1);
    const double headroom = 0.48 * sampleRate / std::max(frequencyHz, 1e-9);
    // The number of levels whose harmonic count fits under the headroom.
    const auto fitting = std::upper_bound(extendedHarmonicCounts.begin(), extendedHarmonicCounts.end(),
                                          headroom, [](double h, std::int32_t count) { return h < count; });
    const int n = static_cast<int>(fitting - extendedHarmonicCounts.begin());
    if (n <= 1)
        return {nullptr, table(family, 0), bank::topFade(frequencyHz, sampleRate)};
    const double lo = extendedHarmonicCounts[static_cast<std::size_t>(n - 1)];
    const double hi = n < levels ? extendedHarmonicCounts[static_cast<std::size_t>(n)] : 1117.0;
    const double t = std::clamp((headroom - lo) / (hi - lo), 0.0, 1.0);
    return {table(family, n - 1), table(family, n - 2), t};
}
} // namespace pomwick
