#pragma once

#include "pomwick/state/Prepared.h"

namespace pomwick::state
{
// A decoded A/B pair: the sound that was current, the other A/B sound, and whether the first was B.
struct PreparedPair
{
    Prepared first;
    Prepared second;
    bool bActive = false;
};
} // namespace pomwick::state
