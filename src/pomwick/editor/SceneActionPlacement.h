#pragma once

#include "pomwick/controls/UiEditTransaction.h"
#include "pomwick/editor/PrimaryHeaderLayout.h"
#include "pomwick/editor/SceneActions.h"

#include <array>
#include <functional>
#include <optional>

class PomwickProcessor;

namespace pomwick::ui
{
// Where the scene's hotspots lie in the design frame (the object and wave labels, the slate and the
// balance).
juce::Rectangle<float> sceneActionDesignArea(SceneAction action);

// The eleven targets' areas in editor pixels: the header's from its layout (the cloud grown by four
// of its units on every side), the stage's through `fromDesign`, which maps a design rectangle onto
// the editor.
std::array<juce::Rectangle<int>, sceneActionCount>
sceneActionAreas(const PrimaryHeaderLayout& layout,
                 const std::function<juce::Rectangle<int>(juce::Rectangle<float>)>& fromDesign);

// The balance target's arrow step `step` (in thousandths; a positive step moves toward the Wave):
// only while the Wave layer is on; inside the pointer's edit while it is open and active, otherwise
// as one committed edit.
void stepBalance(PomwickProcessor& processor, std::optional<UiEditTransaction>& pointerEdit, int step);
} // namespace pomwick::ui
