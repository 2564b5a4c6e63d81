#pragma once

#include "pomwick/voice/BankTables.h"
#include "pomwick/voice/BodyBankTables.h"

namespace pomwick
{
class PreparedExtendedBodyBank;

// Band-limited single-cycle tables of the Wave layer's saw (family 0) and square (family 1):
// level k holds harmonics 1..2^k (k = 0..10). Built once at start-up, then read-only.
class PreparedBodyBank : public BodyBankTables<PreparedBodyBank, 2, 11>
{
public:
    PreparedBodyBank();
    // The same tables, read from the finer bank's power-of-two levels (it holds every one of them):
    // `finer` must outlive this bank.
    explicit PreparedBodyBank(const PreparedExtendedBodyBank& finer);

    // The levels a note reads and their weights, so that no harmonic sounds above 0.4 of the
    // sample rate; a voice keeps the choice while its frequency stays.
    bank::Blend blend(int family, double frequencyHz, double sampleRate) const;
};
} // namespace pomwick
