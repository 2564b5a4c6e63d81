#pragma once

#include "pomwick/editor/Chalkboard.h"
#include "pomwick/editor/EditorPointerHost.h"
#include "pomwick/editor/PointerRouter.h"
#include "pomwick/editor/SceneHeader.h"
#include "pomwick/editor/WaveStrings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class PomwickProcessor;

namespace pomwick::scene
{
class SceneInteraction;
}

namespace pomwick::stage
{
class PaperStageView;
}

namespace pomwick::ui
{
class PresentationFrame;

// What the editor draws on the paper stage and how the pointer works it: the pointer router over
// the header, the stage and the chalkboard, the chalkboard's picture and the header's picture. The
// editor forwards its pointer events here and lets the presentation frame refresh the pictures.
class SceneSurfaces
{
public:
    SceneSurfaces(PomwickProcessor& processor, juce::Component& editor, stage::PaperStageView& view,
                  scene::SceneInteraction& scene, PresentationFrame& frame,
                  EditorPointerHost::Geometry geometry);

    void mouseDown(const juce::MouseEvent& e) { router.mouseDown(PointerEvent::from(e)); }
    void mouseDrag(const juce::MouseEvent& e) { router.mouseDrag(PointerEvent::from(e)); }
    void mouseUp(const juce::MouseEvent& e) { router.mouseUp(PointerEvent::from(e)); }
    void mouseMove(const juce::MouseEvent& e) { router.mouseMove(PointerEvent::from(e)); }
    void mouseExit() { router.mouseExit(); }

    // Places the header for an editor of this size (every layout).
    void layout(int width, int stageHeight);
    // Renders the header and the board pictures whose keys changed; whether either was.
    bool refreshImages(bool reducedMotion);
    // The header's cloud in editor pixels with the header's scale, while the layout has one.
    std::optional<std::pair<juce::Rectangle<float>, float>> headerCloud() const;

    EditorPointerHost host;
    PointerRouter router;
    PrimaryHeader header;
    Chalkboard chalkboard;
    // The scene action targets' hover, press and focus feedback over a header rectangle (actions
    // 0..9); empty until the targets exist.
    std::function<void(juce::Graphics&, int action, juce::Rectangle<float>)> actionFeedback;
    // The board as a drop zone while a popped-out sound panel is dragged over it.
    bool boardDropArmed = false;

private:
    bool refreshHeader(bool reducedMotion);
    bool refreshBoard(bool reducedMotion);
    const strings::Trace& traceOf(const std::shared_ptr<const Source>& source);

    PomwickProcessor& processor;
    juce::Component& editor;
    stage::PaperStageView& view;
    scene::SceneInteraction& scene;
    PresentationFrame& frame;
    std::shared_ptr<const Source> tracedSource;
    strings::Trace trace{};
};
} // namespace pomwick::ui
