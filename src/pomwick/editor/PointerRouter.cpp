/*
 * Sorts pointer events by where a press lands and carries each gesture through to its release.
 * `mouseDown` opens a UI edit, then tries the header, the stage, the strip or old tool row, and
 * the board, stopping at the first that takes the press. It leaves its choice in `xyActive`,
 * `stroke` or `dragTarget`, which `mouseDrag` follows. `mouseUp` hands over a changed stroke,
 * commits the edit and clears that state. Positions go from pixels to design units through the
 * host, then to scene units for the header and the board.
 */
#include "pomwick/editor/PointerRouter.h"

#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/SceneUnits.h"

#include <algorithm>

namespace pomwick::ui
{
namespace
{
// Lower edges are in and upper edges out, so areas that touch do not both match.
bool within(juce::Point<float> p, float x0, float x1, float y0, float y1)
{
    return x0 <= p.x && p.x < x1 && y0 <= p.y && p.y < y1;
}

bool onBalanceTrack(juce::Point<float> h)
{
    return within(h, 442.0f, 862.0f, 96.0f, 143.0f);
}

struct HeaderArea
{
    float x0, x1, y0, y1;
    int action;
};

// The header's action areas in scene units, tested in this order.
constexpr HeaderArea headerAreas[] = {
    {157.0f, 327.0f, 93.5f, 128.5f, 6},    // "Choose object"
    {1000.0f, 1170.0f, 93.5f, 128.5f, 7},  // "Choose wave"
    {1044.0f, 1126.0f, 152.0f, 222.0f, 8}, // "Next wave"
    {442.0f, 862.0f, 96.0f, 143.0f, 9},    // "Object / Wave", reached only while the Wave layer is off
};

struct ToolButton
{
    float x0, x1;
    int tool;
};

// The gaps between buttons belong to no tool: x = 130 lies between the first two and gives -1.
constexpr ToolButton toolRow[] = {
    {38.0f, 126.0f, 0},  {136.0f, 224.0f, 1}, {234.0f, 322.0f, 2}, {332.0f, 420.0f, 3}, {430.0f, 518.0f, 4},
    {528.0f, 616.0f, 5}, {626.0f, 714.0f, 6}, {724.0f, 872.0f, 7}, {882.0f, 952.0f, 8},
};
} // namespace

PointerEvent PointerEvent::from(const juce::MouseEvent& e)
{
    // The braces fill the fields by position, so this list and the order of the members in
    // PointerEvent must change together.
    return {e.position,           e.getNumberOfClicks(),       e.mods.isAltDown(),
            e.mods.isShiftDown(), e.mods.isMiddleButtonDown(), e.mods.isRightButtonDown()};
}

// The scale runs leftwards: 0 sits at 737, 0.35 at 674 and 1 at 557. A negative balance is shown
// at 737.
float balanceKnobX(float balance)
{
    return balance < 0.0f ? 737.0f : 737.0f - 180.0f * std::min(1.0f, balance);
}

// The inverse of `balanceKnobX` within 0..1: x = 647 gives 0.5, and positions beyond either end
// are clamped.
float balanceAt(float x)
{
    return std::clamp((737.0f - x) / 180.0f, 0.0f, 1.0f);
}

int sketchToolRowAt(juce::Point<float> p)
{
    if (p.y < 604.0f || p.y >= 636.0f)
        return -1;
    for (const ToolButton& b : toolRow)
        if (b.x0 <= p.x && p.x < b.x1)
            return b.tool;
    return -1;
}

PointerRouter::PointerRouter(PomwickProcessor& p, PointerHost& h) : processor(p), host(h) {}

bool PointerRouter::xyPadActive() const
{
    return xyPadPlayed(processor.parameter("gestureAssignment"), processor.parameter("gestureXTarget"),
                       processor.parameter("gestureYTarget"), processor.parameter("gestureInput"));
}

juce::Point<float> PointerRouter::scenePoint(juce::Point<float> design) const
{
    return SceneUnits::fromWorld(host.worldPoint(design));
}

juce::Point<float> PointerRouter::drawingPosition(juce::Point<float> design) const
{
    return SceneUnits::fromWorld(host.drawingWorldPoint(design));
}

void PointerRouter::setUiParameter(const char* parameterId, float value)
{
    if (uiEdit.has_value())
    {
        if (uiEdit->active)
            processor.previewUiParameter(uiEdit->id, parameterId, value);
        // Returning for an inactive edit as well keeps a superseded gesture from falling through
        // to a one-shot edit.
        return;
    }
    UiEditTransaction once = UiEditTransaction::begin(processor);
    once.preview(parameterId, value);
    once.commit();
}

void PointerRouter::mouseDown(const PointerEvent& e)
{
    clickCount = e.clicks;
    optionAtPress = e.alt;

    // An edit left from a press whose release never came is cancelled. It is also reset before the
    // next line, because `emplace` evaluates `begin` before it would destroy the old value.
    if (uiEdit.has_value())
        uiEdit->cancel();
    uiEdit.reset();
    uiEdit.emplace(UiEditTransaction::begin(processor));

    const juce::Point<float> p = host.designPoint(e.position);
    pointerPoint = p;
    pointerDown = true;
    host.repaint();
    host.takeFocus();

    if (headerClick(scenePoint(p)))
        return;
    // A press in this area ends here even when no target lies under it.
    if (within(p, 16.0f, 1164.0f, 12.0f, 339.0f))
    {
        pressStage(p);
        return;
    }
    if (soundEditorPresent)
    {
        // The strip's own buttons take their presses; one that lands between them does nothing.
        if (host.overStrip(e.position))
            return;
    }
    else if (pressShowControls(p) || pressToolRow(p, e.right))
    {
        return;
    }
    if (onBoard(drawingPosition(p), sketchArea))
        beginOnBoard(p, e);
}

void PointerRouter::pressStage(juce::Point<float> p)
{
    switch (host.stageTargetAt(p))
    {
    case 1: // the sound object
        if (!host.sceneBusy())
            host.audition();
        break;
    case 3: // the drawer
        // While the scene is busy the request is queued. Otherwise the drawer starts only if the
        // processor gives a token and the host accepts it.
        if (host.sceneBusy())
        {
            host.queueRummage();
        }
        else if (const auto token = processor.stageRummage(); token.has_value() && host.beginDrawer(*token))
        {
            host.advancePresentation();
        }
        break;
    case 2: // the mascot
        // The variant is stored before the request, so that it is in place once the request is
        // seen.
        processor.characterCueVariant.store(host.skinBuiltInId() == "thanksgiving");
        processor.characterCueRequest.store(true);
        host.resetCallClock();
        break;
    default:
        break;
    }
}

// With the default sketch area, whose right edge is 1142, this covers x from 976 up to 1121. A hit
// uses up the press without doing anything.
bool PointerRouter::pressShowControls(juce::Point<float> p) const
{
    // The "Show controls" button's place (the button itself is never shown here).
    return sketchArea.getRight() - 166.0f <= p.x && p.x < sketchArea.getRight() - 21.0f && 604.0f <= p.y &&
           p.y < 630.0f;
}

bool PointerRouter::pressToolRow(juce::Point<float> p, bool right)
{
    const int tool = sketchToolRowAt(p);
    if (tool < 0)
        return false;
    // Tool 7 spans 724 to 872 and its end from 850 on is the alternate: x = 800 runs the plain
    // tool, x = 860 or a right click the other.
    triggerSketchTool(tool, tool == 7 && (p.x >= 850.0f || right));
    return true;
}

void PointerRouter::beginOnBoard(juce::Point<float> p, const PointerEvent& e)
{
    // The pad comes before sketching, and the press itself already sets a position, so a click
    // without a drag counts.
    if (xyPadActive())
    {
        xyActive = true;
        performPoint(p);
        return;
    }
    // Alt-drag moves the whole sketch; so do the middle button and a Shift-drag with the Draw tool,
    // for desktops that keep Alt-drag for moving windows.
    const bool move = optionAtPress || e.middle || (e.shift && !stroke.eraseMode);
    stroke.begin(processor.patch().sketch, move, drawingPosition(p));
    // A move has an origin and draws nothing at the press; otherwise the first point is drawn at
    // once.
    if (!stroke.moveOrigin.has_value())
        drawPoint(p);
    host.repaint();
}

bool PointerRouter::headerClick(juce::Point<float> h)
{
    if (processor.patch().waveLayer && onBalanceTrack(h))
    {
        if (clickCount >= 2)
        {
            host.openBalanceEntry();
        }
        else if (optionAtPress)
        {
            setUiParameter("balance", balanceReset);
        }
        else
        {
            dragTarget = dragBalance;
            const float kx = balanceKnobX(processor.parameter("balance"));
            // A press near the knob keeps its distance, so the value does not jump. At 0.35 the
            // knob is at 674; a press at 680 stores -6, and a drag still at 680 gives 674 again. A
            // press elsewhere on the track moves the knob there.
            if (std::abs(h.x - kx) <= balanceGrabRadius && std::abs(h.y - 111.0f) <= balanceGrabRadius)
            {
                balanceGrabOffset = kx - h.x;
            }
            else
            {
                balanceGrabOffset = 0.0f;
                setUiParameter("balance", balanceAt(h.x));
            }
        }
        return true;
    }
    for (const HeaderArea& a : headerAreas)
    {
        if (within(h, a.x0, a.x1, a.y0, a.y1))
        {
            host.performSceneAction(a.action);
            return true;
        }
    }
    return false;
}

void PointerRouter::mouseDrag(const PointerEvent& e)
{
    if (uiEdit.has_value() && !uiEdit->isCurrent())
    {
        // Another control opened an edit of its own: this gesture is over until its release.
        xyActive = false;
        stroke.abandon();
        dragTarget = dragNothing;
        host.repaint();
        return;
    }
    const juce::Point<float> p = host.designPoint(e.position);
    if (xyActive)
    {
        performPoint(p);
    }
    else if (stroke.sketching)
    {
        if (stroke.moveOrigin.has_value())
            moveSketch(p);
        else
            drawPoint(p);
    }
    else if (dragTarget == dragBalance)
    {
        // The value comes from the current position and the stored offset, not from the previous
        // value, so rounding does not add up over a drag.
        setUiParameter("balance", balanceAt(scenePoint(p).x + balanceGrabOffset));
    }
    host.repaint();
}

void PointerRouter::mouseUp(const PointerEvent&)
{
    xyActive = false;
    pointerDown = false;
    if (stroke.sketching)
    {
        // The stroke is handed over before the commit below, so that it belongs to the same edit.
        // If that edit is no longer active, the stroke is dropped.
        if (stroke.changed)
        {
            if (!uiEdit.has_value())
                processor.edit(stroke.buffer);
            else if (uiEdit->active)
                processor.editUiSketch(uiEdit->id, stroke.buffer);
        }
        stroke.end();
    }
    if (uiEdit.has_value())
        uiEdit->commit();
    uiEdit.reset();
    dragTarget = dragNothing;
    host.repaint();
}

// Reads the stored hover positions and takes only the modifiers from the event, so `mouseMove`
// must update those positions first. The balance track wins over stage targets, and these over the
// board.
juce::MouseCursor PointerRouter::cursorFor(const PointerEvent& e) const
{
    if (onBalanceTrack(hoverScenePoint))
        return juce::MouseCursor::LeftRightResizeCursor;
    if (host.stageTargetAt(pointerPoint) > 0)
        return juce::MouseCursor::PointingHandCursor;
    if (onBoard(drawingPosition(pointerPoint), sketchArea))
        return e.alt || (e.shift && !stroke.eraseMode) ? juce::MouseCursor::DraggingHandCursor
                                                       : juce::MouseCursor::CrosshairCursor;
    return juce::MouseCursor::NormalCursor;
}

void PointerRouter::mouseMove(const PointerEvent& e)
{
    pointerPoint = host.designPoint(e.position);
    hoverScenePoint = scenePoint(pointerPoint);
    host.showCursor(cursorFor(e));
    // Half of 1180 and of 870, also while the design height is 646.
    lookTarget = {std::clamp((pointerPoint.x - 590.0f) / 590.0f, -1.0f, 1.0f),
                  std::clamp((pointerPoint.y - 435.0f) / 435.0f, -1.0f, 1.0f)};
    // The hover and the look reach the screen with the next frame, which repaints only what they
    // change: a whole window repainted here would be drawn again for every move.
}

void PointerRouter::mouseExit()
{
    // A point far outside the layout stands for no pointer, so hover tests against its areas fail.
    pointerPoint = {-100.0f, -100.0f};
    hoverScenePoint = {-100.0f, -100.0f};
    host.showCursor(juce::MouseCursor::NormalCursor);
    lookTarget = {};
}

void PointerRouter::drawPoint(juce::Point<float> design)
{
    stroke.drawPoint(drawingPosition(design), sketchArea);
}

void PointerRouter::moveSketch(juce::Point<float> design)
{
    stroke.moveSketch(drawingPosition(design), sketchArea);
}

void PointerRouter::performPoint(juce::Point<float> design)
{
    // An empty opening means the board has no frame to leave out, so the pad is laid out in the
    // whole sketch area.
    const auto pad =
        padPosition(drawingPosition(design), padArea(boardOpening.isEmpty() ? sketchArea : boardOpening));
    setUiParameter("gestureX", pad.x);
    setUiParameter("gestureY", pad.y);
}

void PointerRouter::triggerSketchTool(int tool, bool alternate)
{
    const SketchToolHooks hooks{[this] { host.showSketches(); }, [this] { host.restGesture(); }};
    // The qualified name is needed because this method hides the free function of the same name.
    if (pomwick::ui::triggerSketchTool(processor, tool, alternate, stroke.eraseMode, hooks))
        host.repaint();
}

bool PointerRouter::cancelXyDrag()
{
    if (!xyActive)
        return false;
    // Further drags of this press find no active pad, and its release finds no edit to commit.
    xyActive = false;
    if (uiEdit.has_value())
        uiEdit->cancel();
    uiEdit.reset();
    host.repaint();
    return true;
}

void PointerRouter::cancelEdit()
{
    if (uiEdit.has_value())
        uiEdit->cancel();
    uiEdit.reset();
}
} // namespace pomwick::ui
