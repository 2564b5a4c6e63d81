#pragma once

#include <juce_core/juce_core.h>

namespace pomwick::presets
{
// A saved sound as the control state receives it; the state bytes are a state blob.
struct SoundPreset
{
    juce::String presetId;
    juce::String name;
    juce::String category;
    std::int32_t sortOrder = 0;
    juce::MemoryBlock state;
};
} // namespace pomwick::presets
