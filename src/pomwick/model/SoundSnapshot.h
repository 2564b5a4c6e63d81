#pragma once

#include "pomwick/model/ParameterTables.h"
#include "pomwick/model/Patch.h"

#include <cstdint>

namespace pomwick
{
// A whole sound: the Patch with its 220 control values (control numbers 0..9, then the sound rows).
// The unit of undo, A/B slots, saved sounds and the state format; the control history names it
// `ControlHistory::Snapshot`. The master trim belongs to the session and is not part of it.
struct SoundSnapshot
{
    Patch patch;
    // The table defaults, so that a default snapshot is a sound the state reader accepts.
    control::Values controls = control::defaults;
    sound::Values sound = sound::defaults;
    std::int32_t savedSoundIndex = -1;
};
} // namespace pomwick
