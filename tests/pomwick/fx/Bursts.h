/*
 * Builds repeatable test signals of silence broken by stretches of seeded noise.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <random>
#include <utility>
#include <vector>

namespace pomwick::test
{

// Noise within +-0.5 in the given spans (start and length in seconds), +0 elsewhere.
inline std::vector<float> bursts(const std::vector<std::pair<double, double>>& spans, std::size_t length,
                                 double rate, unsigned seed)
{
    std::minstd_rand random(seed);
    std::uniform_real_distribution<float> value(-0.5f, 0.5f);
    std::vector<float> x(length, 0.0f);
    for (const auto& [start, seconds] : spans)
    {
        const auto from = static_cast<std::size_t>(start * rate);
        // Cutting the end at length keeps writes inside the vector; a span starting past it writes
        // nothing. At 1000 Hz, {0.5, 0.25} fills samples 500 to 749.
        const auto to = std::min(length, from + static_cast<std::size_t>(seconds * rate));
        for (std::size_t n = from; n < to; ++n)
            x[n] = value(random);
    }
    return x;
}

} // namespace pomwick::test
