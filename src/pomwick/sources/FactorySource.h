#pragma once

#include "pomwick/sources/Source.h"

#include <array>
#include <memory>

namespace pomwick
{
// The nine drawer objects in drawer order, then the six cue sounds of the catalogue in cue order.
inline constexpr std::array<const char*, 15> factoryNames{
    "Rubber Band", "Paper Clip",     "Ruler",           "Pencil",         "Coin",
    "Pen",         "String",         "Receipt Paper",   "Tape Dispenser", "tapedrag_wav",
    "taperip_wav", "draweropen_wav", "drawerclose_wav", "slatewipe_wav",  "slatedraw_wav"};

// The synthesised sound of drawer object `index` (clamped to 0..8): four seconds of eight
// half-second plucks, mono at 48 kHz, with its mip levels. Used when a catalogue recording is
// unusable and to rebuild drawer objects that a saved sound names by index. Throws only
// std::bad_alloc.
std::shared_ptr<const Source> factorySource(int index);
} // namespace pomwick
