/*
 * Supplies saw and square tables at power-of-two harmonic counts and picks the two a note should
 * mix at its pitch. The tables are built for those counts directly or taken from the matching
 * levels of a finer bank, through an index map worked out at compile time. blend() turns frequency
 * and sample rate into two neighbouring levels and a weight, and changes no state.
 */
#include "pomwick/voice/PreparedBodyBank.h"

#include "pomwick/voice/BankTables.h"
#include "pomwick/voice/PreparedExtendedBodyBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace pomwick
{
namespace
{
constexpr std::array<std::int32_t, 11> powersOfTwo{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024};

// Where each power of two sits among the finer bank's counts (-1: not there).
constexpr std::array<int, 11> finerLevels()
{
    std::array<int, 11> levels{};
    for (std::size_t k = 0; k < powersOfTwo.size(); ++k)
    {
        levels[k] = -1;
        for (std::size_t l = 0; l < extendedHarmonicCounts.size(); ++l)
            if (extendedHarmonicCounts[l] == powersOfTwo[k])
                levels[k] = static_cast<int>(l);
    }
    return levels;
}
constexpr std::array<int, 11> levelsInFinerBank = finerLevels();
static_assert(std::find(levelsInFinerBank.begin(), levelsInFinerBank.end(), -1) == levelsInFinerBank.end(),
              "the finer bank must hold every power-of-two level");
} // namespace

PreparedBodyBank::PreparedBodyBank() : BodyBankTables(powersOfTwo) {}

PreparedBodyBank::PreparedBodyBank(const PreparedExtendedBodyBank& finer)
    : BodyBankTables(finer, levelsInFinerBank)
{
}

bank::Blend PreparedBodyBank::blend(int family, double frequencyHz, double sampleRate) const
{
    family = std::clamp(family, 0, families - 1);
    const double headroom = 0.4 * sampleRate / std::max(frequencyHz, 1e-9);
    int level = 0;
    // At 440 Hz and a rate of 48,000 the headroom is 43.6 harmonics, so the loop stops at level 5
    // (32 harmonics) and the weight below becomes 2 - 14,080 / 9,600 = 0.53.
    for (double threshold = 2.0; level < levels - 1 && headroom >= threshold; threshold *= 2.0)
        ++level;
    if (level == 0)
        return {nullptr, table(family, 0), bank::topFade(frequencyHz, sampleRate)};
    // The top octave of level L fades in while its highest harmonic lies between 0.4 and 0.2 of the rate.
    const double w = std::clamp(2.0 - frequencyHz * std::ldexp(1.0, level) / (0.2 * sampleRate), 0.0, 1.0);
    return {table(family, level), table(family, level - 1), w};
}
} // namespace pomwick
