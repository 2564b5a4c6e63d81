#pragma once

#include "pomwick/core/ColdControlState.h"
#include "pomwick/core/StateFiles.h"
#include "pomwick/library/UserPresets.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace pomwick
{
// The wiring between the user preset folder and the control state's saved sounds: listing the folder
// into them, and saving the current sound as a preset of "My sounds". Without a folder nothing is
// listed and saving fails.
class UserPresetShelf
{
public:
    // `folder` is the processor's user preset folder, which the editor also reads.
    UserPresetShelf(std::optional<presets::UserPresets>& folder, ColdControlState& control,
                    const StateFiles& files);

    // Scans the folder and merges its presets into the saved sounds.
    void load();
    // The stored name of the saved sound a save under `name` would replace; empty when none.
    juce::String existingName(const juce::String& name) const;
    // Saves the current sound into the folder's "My sounds"; the result also goes to the status line.
    control::Result save(const juce::String& name);

private:
    std::optional<presets::UserPresets>& folder;
    ColdControlState& control;
    const StateFiles& files;
};
} // namespace pomwick
