#pragma once

#include "pomwick/stage/DrawerSettings.h"
#include "pomwick/stage/Input.h"
#include "pomwick/stage/Settings.h"
#include "pomwick/stage/SkinSnapshot.h"
#include "pomwick/stage/StageFrame.h"
#include "pomwick/stage/TapeState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace pomwick::stage
{
// The passive component that draws the paper scene behind the editor's controls. It never calls
// the processor: the editor pushes the scene every frame and asks it about positions.
class PaperStageView : public juce::Component
{
public:
    // What lies under a point.
    enum Target
    {
        none = 0,
        soundObject = 1,
        mascotTarget = 2,
        drawerTarget = 3,
    };

    // Which renderer a stage asks for. `openGlOnDevice` draws through an OpenGL layer when a context
    // can be made on a graphics device; where the only OpenGL is a software rasteriser (llvmpipe),
    // or no context can be made, the software renderer draws. `openGl` keeps the layer on a software
    // rasteriser too (the OpenGL tests, benchmark and viewer). The choice is made once, here.
    // `openGlOnDeviceAfterFirstFrame` makes the same choice, but only once the software renderer has
    // painted the first frame: the layer is made on a thread of its own then (loading the OpenGL
    // driver cost a tenth of the start), and taken when it is made. With POMWICK_STAGE_OPENGL=1 it
    // is `openGl`.
    enum class Renderer
    {
        software,
        openGlOnDevice,
        openGl,
        openGlOnDeviceAfterFirstFrame,
    };
    explicit PaperStageView(Renderer renderer);
    // `gpu` asks for `openGlOnDevice`, or for `openGl` when POMWICK_STAGE_OPENGL=1 is set.
    explicit PaperStageView(bool gpu = false);
    ~PaperStageView() override;

    void paint(juce::Graphics& g) override;

    static Settings defaults();
    static juce::String serialize(const Settings& settings, Input input);
    static bool parse(const juce::String& text, Settings& settings, Input& input, juce::String& message);

    // The per-frame hand-over; a viewport without a positive size keeps the previous framing.
    void update(const Settings& settings, Input input, juce::Rectangle<float> viewport);
    void setViewportFraming(juce::Rectangle<float> viewport);
    // Repaints the part of the view the next frame draws differently from the one shown last
    // (nothing when it would look the same).
    void repaintChanges();
    void updateOutgoing(const Part& part, int material);
    void updateHeader(const juce::Image& image, juce::Rectangle<float> bounds);
    void updateSketch(const juce::Image& image, juce::Rectangle<float> bounds);
    // The sketch picture shown now was painted again in place, inside `pixels` only.
    void sketchPainted(const juce::RectangleList<int>& pixels);
    void updateSlate(const juce::Image& image, juce::Rectangle<float> bounds);
    void updateDrawer(const drawer::Settings& settings, float openness, bool shown);
    // Renders the tape dispenser picture when the dispenser's state changed.
    void updateTape(tape::State state, const Settings& settings, Input input);
    // The rectangles of the editor's controls. The stage is an ordinary component beneath the
    // controls, so they draw over it without a mask; the list is only kept.
    void setControlOverlays(const juce::RectangleList<int>& rectangles);

    juce::Point<float> worldPosition(juce::Point<float> local) const;
    juce::Point<float> localPosition(juce::Point<float> world) const;
    juce::Point<float> drawingWorldPosition(juce::Point<float> local) const;
    // The view's point of a point of the drawing (the reverse of drawingWorldPosition).
    juce::Point<float> drawingLocalPosition(juce::Point<float> drawing) const;
    // What the chalkboard's frame leaves open of the board, in the drawing's world units; empty
    // when the drawing lies on no board.
    juce::Rectangle<float> boardOpening() const;
    juce::Rectangle<int> sketchLocalBounds() const;
    int targetAt(juce::Point<float> local) const;

    // Artwork skins: each returns true and clears `message`, or returns false with one sentence and
    // changes nothing. Message thread only.
    bool loadBuiltInSkin(const juce::String& id, juce::String& message);
    bool loadSkin(const juce::File& manifest, juce::String& message);
    bool resetBundledSkin(juce::String& message);
    bool applySkin(const skin::Snapshot& snapshot, juce::String& message);
    juce::String skinName() const;
    juce::String skinTitleWord() const;
    juce::String skinBuiltInId() const;

    // Whether the OpenGL layer draws this stage.
    bool drawsWithGpu() const;
    // Which renderer draws and why ("OpenGL (renderer name)" or "software: reason", such as a
    // software rasteriser's name); the stage logs it in one line when it was asked for OpenGL.
    juce::String drawingPath() const;

    juce::Rectangle<float> framing() const;
    // The values the next frame is drawn from.
    const StageFrame& currentFrame() const;
    // The current layer pictures the stage rendered itself (empty while hidden).
    juce::Image tapePicture() const;
    juce::Image drawerPicture() const;
    // How many times the tape and drawer pictures were rendered.
    int tapeRenders() const;
    int drawerRenders() const;
    const juce::RectangleList<int>& controlOverlays() const;

    void resized() override;

    struct Native;

private:
    // Shows a skin the loader staged, its empty slots filled with the bundled pictures.
    bool applyStaged(skin::Snapshot& staged, juce::String& message);

    std::unique_ptr<Native> native;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PaperStageView)
};
} // namespace pomwick::stage
