#pragma once

#include "pomwick/model/Controls.h"
#include "pomwick/model/ControlsContext.h"
#include "pomwick/model/LimiterParameters.h"
#include "pomwick/model/ParamSnapshot.h"
#include "pomwick/model/ParameterTables.h"
#include "pomwick/model/Patch.h"
#include "pomwick/model/RackParameters.h"

// Typed records built once per block from the raw snapshot. Each value is taken by the table rule
// (not finite: the row default; else clamped to the row); switches are on above 0.5 and enumerations
// truncate toward zero. All of these run on the audio thread: no locks, no allocation.
namespace pomwick
{
// `adopted` is the Patch of the publication slot the audio thread adopted, or null before the first.
Controls controlsFrom(const ParamSnapshot& snapshot, const Patch* adopted,
                      const ControlsContext& context) noexcept;

// `controls` are this block's (the XY pad offsets Character and Space); `offline` is the processor's
// non-realtime flag, which picks the render oversampling.
RackParameters rackParametersFrom(const ParamSnapshot& snapshot, const Controls& controls,
                                  bool offline) noexcept;

LimiterParameters limiterParametersFrom(const ParamSnapshot& snapshot) noexcept;

// What the rack and limiter records hold before the first block: the table defaults, with both delay
// mixes at 0.
RackParameters initialRackParameters() noexcept;
LimiterParameters initialLimiterParameters() noexcept;

// The object-sample settings as the parameters give them, without any override by a prepared Patch.
SampleParameters sampleParametersFrom(const sound::Values& sound) noexcept;

ModulationParameters modulationParametersFrom(const sound::Values& sound) noexcept;
} // namespace pomwick
