#pragma once

#include "pomwick/model/ParameterTables.h"

#include <cstddef>
#include <optional>
#include <string_view>

// Control numbers address a sound's 220 stored values: 0..9 the performance controls, 10..219 the
// sound rows in table order. "masterTrim" has none.
namespace pomwick::control
{
inline constexpr std::size_t firstSoundNumber = count;
inline constexpr std::size_t numberCount = count + sound::count;

constexpr std::size_t number(Id id) noexcept
{
    return index(id);
}

constexpr std::size_t number(sound::Id id) noexcept
{
    return firstSoundNumber + sound::index(id);
}

// The row of a control number; null beyond 219.
const sound::Parameter* rowOfNumber(std::size_t number) noexcept;

// The control number of a parameter ID; none for "masterTrim" and unknown IDs.
std::optional<std::size_t> numberOf(std::string_view id) noexcept;
} // namespace pomwick::control

namespace pomwick::sound
{
std::optional<Id> idOf(std::string_view id) noexcept;

// The row of any of the 221 parameters, "masterTrim" included; null for an unknown ID.
const Parameter* find(std::string_view id) noexcept;
} // namespace pomwick::sound
