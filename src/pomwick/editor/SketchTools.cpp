/*
 * Turns a tool number into an action: draw and erase only set the caller's erase flag, while the
 * others act on the processor or call a hook.
 */
#include "pomwick/editor/SketchTools.h"

#include "pomwick/core/PomwickProcessor.h"

namespace pomwick::ui
{
// Works on its own copy, so the caller's sketch is unchanged; an unknown option returns it as it
// came.
Sketch withOptionSwitched(Sketch sketch, int option)
{
    switch (option)
    {
    case 0:
        sketch.reverse = !sketch.reverse;
        break;
    case 1:
        sketch.doubleSpeed = !sketch.doubleSpeed;
        break;
    case 2:
        sketch.jitter = !sketch.jitter;
        break;
    default:
        break;
    }
    return sketch;
}

bool triggerSketchTool(PomwickProcessor& processor, int tool, bool alternate, bool& eraseMode,
                       const SketchToolHooks& hooks)
{
    // Option numbers differ from tool numbers: loop is tool 2 but option 1, reverse is tool 3 but
    // option 0. The sketch is read from the processor at each call, so a second press switches the
    // option back.
    const auto sendSwitched = [&processor](int option)
    { processor.edit(withOptionSwitched(processor.patch().sketch, option)); };

    switch (static_cast<SketchTool>(tool))
    {
    case SketchTool::draw:
        eraseMode = false;
        return true;
    case SketchTool::erase:
        eraseMode = true;
        return true;
    case SketchTool::loop:
        sendSwitched(1);
        return true;
    case SketchTool::reverse:
        sendSwitched(0);
        return true;
    case SketchTool::scatter:
        sendSwitched(2);
        return true;
    case SketchTool::undo:
        processor.undo();
        return true;
    case SketchTool::redo:
        processor.redo();
        return true;
    case SketchTool::randomSketch:
        if (alternate)
        {
            if (hooks.showSketches)
                hooks.showSketches();
        }
        else
        {
            processor.newDrawing(false);
        }
        return true;
    case SketchTool::reset:
        // The hook has to run before the patch is reset.
        if (hooks.restGesture)
            hooks.restGesture();
        processor.resetPatch();
        return true;
    }
    return false;
}
} // namespace pomwick::ui
