#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace pomwick::stage
{
class PaperStageView;
}

namespace pomwick::ui
{
// Puts the artwork the user last chose back on the stage. `manifest` is the saved preference ("-"
// when never chosen, which means the opening artwork). Returns the notice to show (empty on
// success), or nothing when no artwork is to be restored.
std::optional<juce::String> restoreArtwork(stage::PaperStageView& view, const juce::String& manifest,
                                           const juce::String& openingSkin);
} // namespace pomwick::ui
