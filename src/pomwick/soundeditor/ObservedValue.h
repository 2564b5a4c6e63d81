#pragma once

#include "pomwick/model/Observation.h"

namespace pomwick::ui
{
// A value of the observed sound by parameter ID: a performance control or a sound parameter in
// its own units; 0 for an ID the observation does not carry.
float observedValue(const control::Observation& observation, const char* parameterId);
} // namespace pomwick::ui
