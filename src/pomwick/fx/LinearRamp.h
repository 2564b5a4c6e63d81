#pragma once

#include "ovk/audio/LinearRamp.h"

namespace pomwick::fx
{
using LinearRamp = ovk::audio::LinearRamp;
} // namespace pomwick::fx
