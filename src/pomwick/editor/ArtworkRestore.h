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
// Starts decoding, on threads of their own, the pictures `restoreArtwork` with the same arguments
// will show, and those no skin replaces, so that a stage made later finds them ready.
void prepareArtwork(const juce::String& manifest, const juce::String& openingSkin);
} // namespace pomwick::ui
