#pragma once

#include "ovk/preset/PresetMetadata.h"
#include "ovk/preset/PresetStateBytes.h"

namespace ovk::preset
{
// Everything needed to load a preset.
struct PresetRecord
{
    PresetMetadata metadata;
    PresetStateBytes state;
};
} // namespace ovk::preset
