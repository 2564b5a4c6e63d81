#pragma once

#include "pomwick/model/Sketch.h"

#include <array>
#include <functional>

class PomwickProcessor;

namespace pomwick::ui
{
// The nine sketch tools, by number: their names are the texts of the strip's tool buttons, whose
// component IDs are "sketch-tool-0" to "sketch-tool-8".
enum class SketchTool : int
{
    draw = 0,
    erase = 1,
    loop = 2,
    reverse = 3,
    scatter = 4,
    undo = 5,
    redo = 6,
    randomSketch = 7,
    reset = 8,
};

inline constexpr std::array<const char*, 9> sketchToolNames{
    "Draw", "Erase", "Loop", "Reverse", "Scatter", "Undo", "Redo", "Random sketch", "Reset"};

// What a tool needs of the editor around it.
struct SketchToolHooks
{
    std::function<void()> showSketches; // the sketch menu
    std::function<void()> restGesture;  // puts the scene's gesture playback to rest before a reset
};

// The sketch with one of its three performance options switched: 0 Reverse, 1 Loop, 2 Scatter.
Sketch withOptionSwitched(Sketch sketch, int option);

// Runs tool 0..8; `eraseMode` is the board's erase switch. Returns false (and does nothing) for any
// other number.
bool triggerSketchTool(PomwickProcessor& processor, int tool, bool alternate, bool& eraseMode,
                       const SketchToolHooks& hooks);
} // namespace pomwick::ui
