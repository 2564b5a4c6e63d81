#include "pomwick/voice/PreparedBodyBank.h"

#include "pomwick/voice/BankTables.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
PreparedBodyBank::PreparedBodyBank() : data(static_cast<std::size_t>(families * levels * tableSize), 0.0f)
{
    const std::vector<double> sine = bank::sineTable(points);
    const std::vector<double> weight = bank::harmonicWeights(1024, 1);
    constexpr unsigned mask = points - 1;
    float* saw = data.data();
    float* square = data.data() + static_cast<std::size_t>(levels) * tableSize;
    for (unsigned i = 0; i < points; ++i)
    {
        double sawSum = 0.0, squareSum = 0.0;
        int level = 0;
        for (unsigned j = 1; j <= 1024; ++j)
        {
            const double term = sine[(i * j) & mask] * weight[j];
            sawSum += term;
            if ((j & 1u) != 0)
                squareSum += term;
            if ((j & (j - 1)) == 0)
            {
                saw[static_cast<std::size_t>(level) * tableSize + i] = static_cast<float>(0.3 * sawSum);
                square[static_cast<std::size_t>(level) * tableSize + i] = static_cast<float>(0.3 * squareSum);
                ++level;
            }
        }
    }
    for (int f = 0; f < families; ++f)
        for (int l = 0; l < levels; ++l)
        {
            float* t = data.data() +
                       (static_cast<std::size_t>(f) * levels + static_cast<std::size_t>(l)) * tableSize;
            t[points] = t[0];
        }
}

float PreparedBodyBank::sample(int family, double phase, double frequencyHz, double sampleRate) const
{
    return read(blend(family, frequencyHz, sampleRate), phase);
}

bank::Blend PreparedBodyBank::blend(int family, double frequencyHz, double sampleRate) const
{
    family = std::clamp(family, 0, families - 1);
    const double headroom = 0.4 * sampleRate / std::max(frequencyHz, 1e-9);
    int level = 0;
    for (double threshold = 2.0; level < levels - 1 && headroom >= threshold; threshold *= 2.0)
        ++level;
    if (level == 0)
        return {nullptr, table(family, 0), bank::topFade(frequencyHz, sampleRate)};
    // The top octave of level L fades in while its highest harmonic lies between 0.4 and 0.2 of the rate.
    const double w = std::clamp(2.0 - frequencyHz * std::ldexp(1.0, level) / (0.2 * sampleRate), 0.0, 1.0);
    return {table(family, level), table(family, level - 1), w};
}
} // namespace pomwick
