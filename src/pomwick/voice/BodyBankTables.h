#pragma once

#include "ovk/rt/LargeTableAllocator.h"
#include "pomwick/voice/BankTables.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pomwick
{
// The storage and reads shared by the Wave layer's wavetable banks: `Families` families (saw,
// square and, with three, triangle) of `Levels` single-cycle tables of 16,384 points plus the wrap
// point. Level k holds harmonics 1..counts[k]. Summed here, or read where they already are (tables
// compiled into the program, or the levels of a finer bank that outlives this one); read-only
// after. `Bank` says which levels a note reads (its `blend`). Neither copied nor moved: a bank may
// point into its own storage.
template<typename Bank, int Families, int Levels>
class BodyBankTables
{
public:
    static constexpr int families = Families;
    static constexpr int levels = Levels;
    static constexpr int points = 16384;
    static constexpr int tableSize = points + 1;

    BodyBankTables(const BodyBankTables&) = delete;
    BodyBankTables& operator=(const BodyBankTables&) = delete;

    const float* table(int family, int level) const { return tables[index(family, level)]; }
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
        for (int f = 0; f < Families; ++f)
            for (int l = 0; l < Levels; ++l)
                tables[index(f, l)] = data.data() + index(f, l) * tableSize;
        const std::vector<double> sine = bank::sineTable(points);
        const std::vector<double> weight = bank::harmonicWeights(1024, 1);
        const std::vector<double> weight2 = bank::harmonicWeights(1024, 2);
        // Runs of up to `run` harmonics (a run ends where a level does) over every point, two points
        // at a time, each point keeping its own sums: every point adds its terms in the same order as
        // it would alone (so the values are the same to the bit), but no sum waits on the one before
        // it and a run's sums stay in registers. An even harmonic adds s * 0 to the square and
        // triangle sums, which leaves them as they are (a sum that starts at +0 is never -0).
        using Lanes = double __attribute__((vector_size(16)));
        constexpr unsigned run = 8;
        constexpr unsigned mask = points - 1;
        std::vector<double> saw(points, 0.0), square(points, 0.0), triangle(points, 0.0);
        unsigned next = 1;
        for (int level = 0; level < Levels; ++level)
        {
            const auto last = static_cast<unsigned>(counts[static_cast<std::size_t>(level)]);
            for (; next <= last;)
            {
                const unsigned n = std::min(run, last - next + 1);
                std::array<unsigned, run> harmonic{};
                std::array<Lanes, run> w{}, wOdd{}, w2{};
                for (unsigned r = 0; r < n; ++r)
                {
                    const unsigned j = next + r;
                    const bool odd = (j & 1u) != 0;
                    // (+-s) w2 is exactly s (+-w2).
                    const double signedW2 = odd ? (j % 4 == 1 ? 1.0 : -1.0) * weight2[j] : 0.0;
                    harmonic[r] = j;
                    w[r] = Lanes{weight[j], weight[j]};
                    wOdd[r] = odd ? w[r] : Lanes{0.0, 0.0};
                    w2[r] = Lanes{signedW2, signedW2};
                }
                for (unsigned i = 0; i < points; i += 2)
                {
                    Lanes a, b, c;
                    std::memcpy(&a, saw.data() + i, sizeof a);
                    std::memcpy(&b, square.data() + i, sizeof b);
                    std::memcpy(&c, triangle.data() + i, sizeof c);
                    for (unsigned r = 0; r < n; ++r)
                    {
                        const unsigned j = harmonic[r];
                        const Lanes s{sine[(i * j) & mask], sine[((i + 1) * j) & mask]};
                        a += s * w[r];
                        b += s * wOdd[r];
                        c += s * w2[r];
                    }
                    std::memcpy(saw.data() + i, &a, sizeof a);
                    std::memcpy(square.data() + i, &b, sizeof b);
                    std::memcpy(triangle.data() + i, &c, sizeof c);
                }
                next += n;
            }
            store(0, level, saw);
            store(1, level, square);
            if constexpr (Families > 2)
                store(2, level, triangle);
        }
    }

    // Every table read from `finer`, whose level levelsOfFiner[k] holds what level k needs: the same
    // sums in the same order, so the values are bit for bit those built above, without the work.
    template<typename Finer>
    BodyBankTables(const Finer& finer, const std::array<int, Levels>& levelsOfFiner)
    {
        static_assert(Finer::families >= Families && Finer::points == points);
        for (int f = 0; f < Families; ++f)
            for (int l = 0; l < Levels; ++l)
                tables[index(f, l)] = finer.table(f, levelsOfFiner[static_cast<std::size_t>(l)]);
    }

    // Every table read from `built`: Families * Levels tables of tableSize values, family by family,
    // each family level by level, as the summing constructor lays them out.
    explicit BodyBankTables(const float* built)
    {
        for (int f = 0; f < Families; ++f)
            for (int l = 0; l < Levels; ++l)
                tables[index(f, l)] = built + index(f, l) * tableSize;
    }

private:
    // One table: the sums times 0.3, and the first point again at the end.
    void store(int family, int level, const std::vector<double>& sums)
    {
        float* table = data.data() + index(family, level) * tableSize;
        for (int i = 0; i < points; ++i)
            table[i] = static_cast<float>(0.3 * sums[static_cast<std::size_t>(i)]);
        table[points] = table[0];
    }

    static std::size_t index(int family, int level)
    {
        return static_cast<std::size_t>(family) * Levels + static_cast<std::size_t>(level);
    }

    std::vector<float, ovk::rt::LargeTableAllocator<float>> data; // empty unless summed here
    std::array<const float*, static_cast<std::size_t>(Families) * Levels> tables{};
};
} // namespace pomwick
