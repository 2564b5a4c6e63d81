#include "pomwick/voice/PreparedExtendedBodyBank.h"

#include "pomwick/voice/BankTables.h"
#include "pomwick/voice/CompiledBankTables.h"

#include "ovk/rt/FreshPages.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace pomwick
{
PreparedExtendedBodyBank::PreparedExtendedBodyBank() : BodyBankTables(compiledExtendedBankTables().data())
{
    // The tables are mapped from the program's file and a page is only read in when first touched:
    // all of them are mapped in here, off the audio thread, in a fraction of a millisecond.
    const auto compiled = compiledExtendedBankTables();
    assert(compiled.size() == std::size_t{families} * levels * tableSize);
    ovk::rt::mapInForReading(compiled.data(), compiled.size_bytes());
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
