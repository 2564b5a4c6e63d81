/*
 * Maps between control numbers, parameter rows and text ids, treating two tables as one run with
 * the performance controls first. Text lookups scan in table order and return the first match.
 */
#include "pomwick/model/ControlNumbers.h"

namespace pomwick::control
{
const sound::Parameter* rowOfNumber(std::size_t number) noexcept
{
    if (number < count)
        return &parameters[number];
    // With ten performance controls, number 10 gives sound row 0.
    if (number < numberCount)
        return &sound::parameters[number - firstSoundNumber];
    return nullptr;
}

std::optional<std::size_t> numberOf(std::string_view id) noexcept
{
    for (std::size_t n = 0; n < numberCount; ++n)
        if (id == rowOfNumber(n)->id)
            return n;
    return std::nullopt;
}
} // namespace pomwick::control

namespace pomwick::sound
{
std::optional<Id> idOf(std::string_view id) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        if (id == parameters[i].id)
            return static_cast<Id>(i);
    return std::nullopt;
}

const Parameter* find(std::string_view id) noexcept
{
    // The trim has no control number, so it needs its own test after this lookup.
    if (const auto n = control::numberOf(id))
        return control::rowOfNumber(*n);
    if (id == session::masterTrim.id)
        return &session::masterTrim;
    return nullptr;
}
} // namespace pomwick::sound
