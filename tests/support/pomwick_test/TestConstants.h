#pragma once

#include <limits>

namespace pomwick::test
{
// Values many test files use. Files name them through this header (`using pomwick::test::rate;`)
// rather than each defining its own, since several files of one binary share a compilation.
inline constexpr double rate = 48000.0;
inline constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
inline constexpr float infinity = std::numeric_limits<float>::infinity();
} // namespace pomwick::test
