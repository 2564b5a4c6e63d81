#pragma once

#include <cstdint>

namespace pomwick
{
// Why a flex bank could not be made.
enum class FlexFailure : std::int32_t
{
    invalidInput = 0, // the request does not describe a valid region of a clean source
    outOfBudget = 1,  // the renders do not fit the byte budget, or memory ran out
    cancelled = 2,    // the cancel predicate answered true
    renderFailed = 3, // the analysis or the stretcher failed, or a render came out invalid
    tooShort = 4      // the region is shorter than the analysis window
};
} // namespace pomwick
