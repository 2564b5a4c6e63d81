#pragma once

#include "pomwick/voice/BankTables.h"

#include <cstddef>
#include <vector>

namespace pomwick
{
// Band-limited single-cycle tables of the Wave layer's saw (family 0) and square (family 1):
// level k holds harmonics 1..2^k (k = 0..10). Built once at start-up, then read-only.
class PreparedBodyBank
{
public:
    static constexpr int families = 2;
    static constexpr int levels = 11;
    static constexpr int points = 16384;
    static constexpr int tableSize = points + 1; // one period plus the wrap point

    PreparedBodyBank();

    // One sample of `family` at `phase` (0..1) for a note of `frequencyHz`, choosing and blending
    // the levels so that no harmonic sounds above 0.4 of the sample rate.
    float sample(int family, double phase, double frequencyHz, double sampleRate) const;
    // The same read in two steps, so a voice can keep the level choice while its frequency stays.
    bank::Blend blend(int family, double frequencyHz, double sampleRate) const;
    static float read(const bank::Blend& blend, double phase) { return bank::read(blend, phase, points); }

    const float* table(int family, int level) const
    {
        return data.data() +
               (static_cast<std::size_t>(family) * levels + static_cast<std::size_t>(level)) * tableSize;
    }

private:
    std::vector<float> data;
};
} // namespace pomwick
