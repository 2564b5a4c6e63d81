#include "pomwick/voice/PreparedBodyBank.h"

#include "pomwick/voice/BankTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace pomwick
{
namespace
{
constexpr std::array<std::int32_t, 11> powersOfTwo{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024};
} // namespace

PreparedBodyBank::PreparedBodyBank() : BodyBankTables(powersOfTwo) {}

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
