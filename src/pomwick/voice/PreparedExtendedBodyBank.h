#pragma once

#include "pomwick/voice/BankTables.h"
#include "pomwick/voice/BodyBankTables.h"

#include <array>
#include <cstdint>

namespace pomwick
{
// Harmonic counts of the extended bank's levels: every count up to 13, then eight steps an octave.
inline constexpr std::array<std::int32_t, 63> extendedHarmonicCounts{
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  15,  16,  17,  19,  21,  23,  25,  27,
    29,  32,  35,  38,  41,  45,  49,  54,  59,  64,  70,  76,  83,  91,  99,  108, 117, 128, 140, 152, 166,
    181, 197, 215, 235, 256, 279, 304, 332, 362, 395, 431, 470, 512, 558, 609, 664, 724, 790, 861, 939, 1024};

// Finer band-limited tables of saw (0), square (1) and triangle (2): level k holds harmonics
// 1..extendedHarmonicCounts[k], so a note keeps every harmonic up to 0.48 of the sample rate.
// Read-only.
class PreparedExtendedBodyBank : public BodyBankTables<PreparedExtendedBodyBank, 3, 63>
{
public:
    // The tables compiled into the program, summed (as below) when it was built: nothing to compute.
    // Maps in every page of them, so that no note's first read waits for one on the audio thread.
    PreparedExtendedBodyBank();

    struct Summed
    {
    };
    // The tables summed now: what the compiled ones are made from, and the reference they are
    // tested against bit for bit.
    explicit PreparedExtendedBodyBank(Summed) : BodyBankTables(extendedHarmonicCounts) {}

    float sample(int family, double phase, double frequencyHz, double sampleRate) const;
    // The same read in two steps, so a voice can keep the level choice while its frequency stays.
    bank::Blend blend(int family, double frequencyHz, double sampleRate) const;
};
} // namespace pomwick
