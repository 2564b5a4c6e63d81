#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace pomwick::fx
{
// The answer of an effect-instance edit: the control state's codes (0 done, 1 interrupted, 2 refused)
// and sentence, and the instance the edit added or duplicated into (0 after a removal; the selected
// module number on failure).
struct FxEditResult
{
    std::int32_t code = 0;
    juce::String message;
    std::uint64_t generation = 0;
    int slot = 0;

    bool succeeded() const noexcept { return code == 0; }
};
} // namespace pomwick::fx
