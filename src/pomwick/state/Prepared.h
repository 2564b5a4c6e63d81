#pragma once

#include "pomwick/model/SoundSnapshot.h"

namespace pomwick::state
{
// A decoded single sound: a whole snapshot whose patch carries the source, the sketch and the
// per-sound settings (no prepared audio) and whose `savedSoundIndex` is always -1.
using Prepared = SoundSnapshot;
} // namespace pomwick::state
