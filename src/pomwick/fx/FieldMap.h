/*
 * Maps each effect instance to the ids of its parameters, so that code handling a whole instance
 * can walk one row instead of naming fields. The row index is the instance's number, with the
 * limiter's number following the last instance. Rows have a fixed width and end in zero ids, which
 * is how fieldCount() finds their length.
 */
#pragma once

#include "pomwick/model/ParameterTables.h"
#include "pomwick/fx/Instance.h"

#include <array>
#include <cstddef>

namespace pomwick::fx
{

// Every setting of an instance (rows 0..11) and of the limiter (row 12), enable parameter first:
// what a duplicate copies and an add resets. Entries after the last field are 0.
using FieldRow = std::array<sound::Id, 9>;

namespace fields
{
using enum sound::Id;
// The id with value 0 marks the end of a row, so it cannot serve as a field after a row's first
// entry.
inline constexpr sound::Id none = static_cast<sound::Id>(0);
} // namespace fields

// Rows must stay in the order of Instance's values. Both instances of a kind list matching
// settings at the same index: entry 2 is the time in row 5 and in row 6.
inline constexpr std::array<FieldRow, 13> fieldMap{{
    {fields::fxSatOn, fields::fxSatDrive, fields::fxSatTrim, fields::fxSatMix, fields::fxSatModel},
    {fields::fxFlangeOn, fields::fxFlangeRate, fields::fxFlangeDepth, fields::fxFlangeFeedback,
     fields::fxFlangeMix, fields::fxFlangeShape},
    {fields::fxPhaseOn, fields::fxPhaseRate, fields::fxPhaseDepth, fields::fxPhaseFeedback,
     fields::fxPhaseMix, fields::fxPhaseStages},
    {fields::fxCrushOn, fields::fxCrushBits, fields::fxCrushHold, fields::fxCrushMix},
    {fields::fxEnabled, fields::fxCharacter, fields::fxSpace, fields::fxLength, fields::fxLevel},
    {fields::fxDelayOn, fields::fxDelayTime, fields::fxDelayFeedback, fields::fxDelayMix,
     fields::fxDelayPingPong},
    {fields::fxDelay2On, fields::fxDelay2Time, fields::fxDelay2Feedback, fields::fxDelay2Mix,
     fields::fxDelay2PingPong},
    {fields::fxCrush2On, fields::fxCrush2Bits, fields::fxCrush2Hold, fields::fxCrush2Mix},
    {fields::fxFlange2On, fields::fxFlange2Rate, fields::fxFlange2Depth, fields::fxFlange2Feedback,
     fields::fxFlange2Mix, fields::fxFlange2Shape},
    {fields::fxPhase2On, fields::fxPhase2Rate, fields::fxPhase2Depth, fields::fxPhase2Feedback,
     fields::fxPhase2Mix, fields::fxPhase2Stages},
    {fields::fxSat2On, fields::fxSat2Drive, fields::fxSat2Trim, fields::fxSat2Mix, fields::fxSat2Model},
    {fields::fxCompOn, fields::fxCompThreshold, fields::fxCompRatio, fields::fxCompAttack,
     fields::fxCompRelease, fields::fxCompKnee, fields::fxCompMakeup, fields::fxCompMix},
    {fields::fxLimitOn, fields::fxLimitDrive, fields::fxLimitCeiling, fields::fxLimitRelease},
}};

// The number of used entries of a row.
constexpr std::size_t fieldCount(const FieldRow& row) noexcept
{
    // The enable entry is counted without a check; the bitcrush row gives 4.
    std::size_t count = 1;
    while (count < row.size() && row[count] != fields::none)
        ++count;
    return count;
}

} // namespace pomwick::fx
