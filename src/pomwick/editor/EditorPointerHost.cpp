/*
 * Converts pointer positions between editor pixels, a design frame 1180 units wide and the stage
 * view's coordinates, and passes scene and editor requests on to the functions held in `requests`.
 * A design point goes through `pixelPoint` and `viewPoint` before the view maps it to the world or
 * hit-tests it. The stage area's height is worked out afresh on each call, so a resize needs no
 * update here.
 */
#include "pomwick/editor/EditorPointerHost.h"

#include "pomwick/stage/PaperStageView.h"

namespace pomwick::ui
{
namespace
{
// An unset function gives a value-initialised result, so a missing `sceneBusy` reads as not busy
// and a missing `beginDrawer` as refused.
template<typename F, typename... Args>
auto call(const F& f, Args&&... args)
{
    using Result = decltype(f(std::forward<Args>(args)...));
    if (!f)
        return Result{};
    return f(std::forward<Args>(args)...);
}
} // namespace

EditorPointerHost::EditorPointerHost(juce::Component& e, stage::PaperStageView& v, Geometry g)
    : editor(e),
      view(v),
      geometry(std::move(g))
{
}

float EditorPointerHost::stageAreaHeight() const
{
    // Kept at one pixel or more because `designPoint` divides by it, even when the keyboard row is
    // as tall as the editor.
    const int strip = geometry.stripHeight ? geometry.stripHeight() : 0;
    return static_cast<float>(std::max(1, editor.getHeight() - strip));
}

juce::Point<float> EditorPointerHost::designPoint(juce::Point<float> px) const
{
    const float d = geometry.designHeight ? geometry.designHeight() : 646.0f;
    // With d = 646, an editor 590 wide and a stage area 323 high, pixel (295, 161.5) becomes
    // design (590, 323).
    return {px.x * 1180.0f / static_cast<float>(std::max(1, editor.getWidth())),
            px.y * d / stageAreaHeight()};
}

juce::Point<float> EditorPointerHost::pixelPoint(juce::Point<float> design) const
{
    const float d = geometry.designHeight ? geometry.designHeight() : 646.0f;
    return {design.x * static_cast<float>(editor.getWidth()) / 1180.0f, design.y * stageAreaHeight() / d};
}

juce::Point<float> EditorPointerHost::viewPoint(juce::Point<float> design) const
{
    return view.getLocalPoint(&editor, pixelPoint(design));
}

juce::Point<float> EditorPointerHost::worldPoint(juce::Point<float> design) const
{
    return view.worldPosition(viewPoint(design));
}

juce::Point<float> EditorPointerHost::drawingWorldPoint(juce::Point<float> design) const
{
    return view.drawingWorldPosition(viewPoint(design));
}

int EditorPointerHost::stageTargetAt(juce::Point<float> design) const
{
    const auto local = viewPoint(design);
    // Written as a negated test so that a NaN coordinate also gives -1; the right and bottom edges
    // lie outside.
    if (!(local.x >= 0.0f && local.y >= 0.0f && local.x < static_cast<float>(view.getWidth()) &&
          local.y < static_cast<float>(view.getHeight())))
        return -1;
    return view.targetAt(local);
}

bool EditorPointerHost::overStrip(juce::Point<float> px) const
{
    if (!(geometry.soundEditorPresent && geometry.soundEditorPresent()))
        return false;
    const float bottom = stageAreaHeight();
    // The band is in pixels and does not scale with the design: a stage area 500 high gives 456 up
    // to, but not including, 500.
    return px.y >= bottom - stripBand && px.y < bottom;
}

bool EditorPointerHost::sceneBusy() const
{
    return call(requests.sceneBusy);
}

void EditorPointerHost::audition()
{
    call(requests.audition);
}

void EditorPointerHost::queueRummage()
{
    call(requests.queueRummage);
}

bool EditorPointerHost::beginDrawer(std::uint64_t token)
{
    return call(requests.beginDrawer, token);
}

void EditorPointerHost::resetCallClock()
{
    call(requests.resetCallClock);
}

void EditorPointerHost::restGesture()
{
    call(requests.restGesture);
}

juce::String EditorPointerHost::skinBuiltInId() const
{
    return view.skinBuiltInId();
}

void EditorPointerHost::advancePresentation()
{
    call(requests.advancePresentation);
}

void EditorPointerHost::performSceneAction(int action)
{
    call(requests.performSceneAction, action);
}

void EditorPointerHost::openBalanceEntry()
{
    call(requests.openBalanceEntry);
}

void EditorPointerHost::showSketches()
{
    call(requests.showSketches);
}

void EditorPointerHost::repaint()
{
    editor.repaint();
}

void EditorPointerHost::takeFocus()
{
    // JUCE expects a component to be showing when it grabs the focus.
    if (editor.isShowing())
        editor.grabKeyboardFocus();
}

void EditorPointerHost::showCursor(const juce::MouseCursor& cursor)
{
    editor.setMouseCursor(cursor);
}
} // namespace pomwick::ui
