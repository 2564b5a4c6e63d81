#pragma once

#include "pomwick/model/Patch.h"

namespace pomwick
{
// Whether a patch may be published: a source of 2 frames up to the longest a state holds, with
// channels of one length; a sketch within capacity whose coordinates lie in 0..1 (a rounding's stray,
// up to 0.0001 outside, is clamped in place); and fields the state reader takes back. The samples
// themselves are checked apart, only when the source changes.
bool publishable(Patch& patch);

// Prepared sample data belongs to the source and the window it was cut for.
bool hasPreparedData(const Patch& patch);
void dropPreparedData(Patch& patch);
} // namespace pomwick
