#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace pomwick::presets
{
// A saved sound as the control state receives it; the state bytes are a state blob. A user preset
// comes listed without its state: `file` holds it, and `revision` tells whether the file changed
// since it was listed (UserPresets::readState reads and checks it when the preset is loaded).
struct SoundPreset
{
    juce::String presetId;
    juce::String name;
    juce::String category;
    std::int32_t sortOrder = 0;
    juce::MemoryBlock state;
    juce::File file;
    std::uint64_t revision = 0;
};
} // namespace pomwick::presets
