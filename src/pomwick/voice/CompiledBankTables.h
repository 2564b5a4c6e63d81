#pragma once

#include <span>

namespace pomwick
{
// The extended wavetable bank's tables as its summing constructor lays them out (family by family,
// each level by level), summed when the program was built and compiled in as constant data.
// Defined by the source that tools/pomwick-make-banks writes.
std::span<const float> compiledExtendedBankTables() noexcept;
} // namespace pomwick
