#pragma once

#include "ovk/rt/LargeTableAllocator.h"
#include "pomwick/voice/BankTables.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pomwick
{
// The storage and reads shared by the Wave layer's wavetable banks: `Families` families (saw,
// square and, with three, triangle) of `Levels` single-cycle tables of 16,384 points plus the wrap
// point. Level k holds harmonics 1..counts[k]. Built once at start-up, then read-only. `Bank` says
// which levels a note reads (its `blend`).
template<typename Bank, int Families, int Levels>
class BodyBankTables
{
public:
    static constexpr int families = Families;
    static constexpr int levels = Levels;
    static constexpr int points = 16384;
    static constexpr int tableSize = points + 1;

    const float* table(int family, int level) const { return data.data() + offset(family, level); }
    static float read(const bank::Blend& blend, double phase) { return bank::read(blend, phase, points); }

    // One sample of `family` at `phase` (0..1) for a note of `frequencyHz`.
    float sample(int family, double phase, double frequencyHz, double sampleRate) const
    {
        return read(static_cast<const Bank&>(*this).blend(family, frequencyHz, sampleRate), phase);
    }

protected:
    // Every table at every point: running sums over harmonics j = 1..1024 of sin(j theta) / j (saw),
    // the odd ones of them (square) and the odd ones of +-sin(j theta) / j^2 (triangle), in double,
    // stored times 0.3 whenever j reaches a level's count.
    explicit BodyBankTables(const std::array<std::int32_t, Levels>& counts)
        : data(static_cast<std::size_t>(Families) * Levels * tableSize)
    {
        const std::vector<double> sine = bank::sineTable(points);
        const std::vector<double> weight = bank::harmonicWeights(1024, 1);
        const std::vector<double> weight2 = bank::harmonicWeights(1024, 2);
        constexpr unsigned mask = points - 1;
        // Harmonic by harmonic over every point, each point keeping its own sums: every point adds
        // its terms in the same order as it would alone (so the values are the same to the bit),
        // but no sum waits on the one before it.
        std::vector<double> saw(points, 0.0), square(points, 0.0), triangle(points, 0.0);
        int level = 0;
        for (unsigned j = 1; j <= 1024 && level < Levels; ++j)
        {
            const double w = weight[j];
            if ((j & 1u) != 0)
            {
                // (+-s) w2 is exactly s (+-w2).
                const double w2 = (j % 4 == 1 ? 1.0 : -1.0) * weight2[j];
                for (unsigned i = 0, at = 0; i < points; ++i, at = (at + j) & mask)
                {
                    const double s = sine[at];
                    saw[i] += s * w;
                    square[i] += s * w;
                    triangle[i] += s * w2;
                }
            }
            else
                for (unsigned i = 0, at = 0; i < points; ++i, at = (at + j) & mask)
                    saw[i] += sine[at] * w;
            if (static_cast<std::int32_t>(j) != counts[static_cast<std::size_t>(level)])
                continue;
            store(0, level, saw);
            store(1, level, square);
            if constexpr (Families > 2)
                store(2, level, triangle);
            ++level;
        }
    }

    // Every table taken from `finer`, whose level levelsOfFiner[k] holds what level k needs: the same
    // sums in the same order, so the values are bit for bit those built above, without the work.
    template<typename Finer>
    BodyBankTables(const Finer& finer, const std::array<int, Levels>& levelsOfFiner)
        : data(static_cast<std::size_t>(Families) * Levels * tableSize)
    {
        static_assert(Finer::families >= Families && Finer::points == points);
        for (int f = 0; f < Families; ++f)
            for (int l = 0; l < Levels; ++l)
            {
                const float* from = finer.table(f, levelsOfFiner[static_cast<std::size_t>(l)]);
                std::copy(from, from + tableSize, data.begin() + static_cast<std::ptrdiff_t>(offset(f, l)));
            }
    }

private:
    // One table: the sums times 0.3, and the first point again at the end.
    void store(int family, int level, const std::vector<double>& sums)
    {
        float* table = data.data() + offset(family, level);
        for (int i = 0; i < points; ++i)
            table[i] = static_cast<float>(0.3 * sums[static_cast<std::size_t>(i)]);
        table[points] = table[0];
    }

    static std::size_t offset(int family, int level)
    {
        return (static_cast<std::size_t>(family) * Levels + static_cast<std::size_t>(level)) * tableSize;
    }

    std::vector<float, ovk::rt::LargeTableAllocator<float>> data;
};
} // namespace pomwick
