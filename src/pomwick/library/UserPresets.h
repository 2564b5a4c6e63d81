#pragma once

#include "pomwick/library/SoundPreset.h"

#include <vector>

namespace pomwick::presets
{
// The user preset folder.
class UserPresets
{
public:
    explicit UserPresets(juce::File folder) : root(std::move(folder)) {}

    std::vector<SoundPreset> list() const;
    const juce::File& folder() const { return root; }

private:
    juce::File root;
};
} // namespace pomwick::presets
