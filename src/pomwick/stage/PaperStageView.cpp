/*
 * Holds the stage's frame, pictures and renderers, and repaints only where a new frame would draw
 * differently. update() stores the settings and input, builds a draw list and compares it with the
 * last one; paint() builds the list again for its own target size and gives it to the OpenGL
 * layer, or to the software renderer when there is no layer or its frame failed. New header,
 * sketch, slate, drawer and tape pictures only mark the frame as changed, so update() or
 * repaintChanges() has to follow before they show. The remaining methods map points between the
 * view and the scene for drawing and hit testing.
 */
#include "pomwick/stage/PaperStageView.h"

#include "pomwick/stage/BoardFrame.h"
#include "pomwick/stage/DefaultScene.h"
#include "pomwick/stage/DrawerGeometry.h"
#include "pomwick/stage/DrawerPicture.h"
#include "pomwick/stage/DrawingSurface.h"
#include "pomwick/stage/Framing.h"
#include "pomwick/stage/GlStageLayer.h"
#include "pomwick/stage/Projection.h"
#include "pomwick/stage/RendererChoice.h"
#include "pomwick/stage/SceneArtwork.h"
#include "pomwick/stage/SceneFile.h"
#include "pomwick/stage/SkinLoader.h"
#include "pomwick/stage/SoftwareRenderer.h"
#include "pomwick/stage/StageDrawList.h"
#include "pomwick/stage/StageFrame.h"
#include "pomwick/stage/TapePicture.h"

#include "pomwick/controls/PaperStyle.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pomwick::stage
{
// The state behind the view. Members are destroyed in reverse order, so laterGpu, declared after
// gpu and the pictures, waits for a layer still being made before those go.
struct PaperStageView::Native
{
    juce::RectangleList<int> overlays;

    // The default settings are in place from the start, so a paint that comes before the first
    // update() has a scene to draw.
    StageFrame frame = []
    {
        StageFrame initial;
        initial.settings = DefaultScene::settings();
        return initial;
    }();
    // The skin's pictures come when a skin is shown: the opening artwork replaces most of the
    // bundled ones, and decoding those first took a large part of the start.
    StagePictures pictures = SceneArtwork::fixedPictures();
    bool skinShown = false;
    std::array<std::unique_ptr<juce::Drawable>, 3> tapeArt = SceneArtwork::tapeArt();
    // The tape drawings that never change, drawn on first use.
    tape::TapePicture::Backdrop tapeBackdrop;
    // The tape is drawn again in place, in turn into one of two pictures: the one shown last is
    // still being drawn from (or held) while the next is drawn.
    std::array<tape::TapePicture::Canvas, 2> tapeCanvases;
    juce::String skinName = "Bundled", skinTitleWord, skinBuiltInId;

    // The tape picture's inputs when it was last rendered.
    tape::Point tapeAnchor{-10000.0f, -10000.0f};
    bool tapeShown = false, tapeAttached = false, tapeTorn = false;
    float tapeCurl = 0.0f, tapePieceAlpha = 0.0f;
    int tapeRenders = 0;

    drawer::Settings drawer;
    // Openness is clamped to 0 to 1 before it is stored, so -1 equals no value that was ever
    // rendered.
    float drawerOpenness = -1.0f;
    bool drawerShown = false;
    int drawerRenders = 0;

    StageDrawList drawList;
    SoftwareRenderer renderer;
    // The OpenGL layer, when it draws; the frame it read back last.
    std::unique_ptr<GlStageLayer> gpu;
    juce::Image gpuFrame;

    // The draws the view showed last, for its own size, and whether a picture or a layer changed
    // since: a frame that would draw the same asks for no repaint.
    StageDrawList shown;
    // Starts true so that the first comparison counts as a difference whatever the first list
    // holds.
    bool changed = true;

    // Replaces a slot in the picture array, the software renderer and the OpenGL layer together,
    // so they cannot show different pictures. The layer's result is not needed here: a texture
    // that could not be made leaves its slot empty, and notePresence() then reports the picture as
    // absent.
    void setPicture(int texture, const juce::Image& image)
    {
        changed = true;
        pictures.images[static_cast<std::size_t>(texture)] = image;
        renderer.pictureChanged(texture);
        if (gpu != nullptr)
            gpu->setPicture(texture, image);
    }

    // Which renderer draws and why, as logged.
    juce::String path = "software: OpenGL was not asked for";

    // Asks for the OpenGL layer once the first frame is painted, then looks for it until it is made.
    struct LaterGpu final : juce::Timer
    {
        // Stays set after the first request: paint() reads it to ask once, and the destructor to
        // wait only when something was started.
        bool asked = false;
        std::function<void()> made;
        ~LaterGpu() override
        {
            if (asked)
                GlStageLayer::dropPrepared();
        }
        void ask()
        {
            asked = true;
            GlStageLayer::prepare();
            // Looks every 50 ms, so the message thread stays free while the layer is made on its
            // own thread.
            startTimer(50);
        }
        void timerCallback() override
        {
            if (!GlStageLayer::preparedReady())
                return;
            // The polling ends before the callback runs, so one request leads to one call of
            // made().
            stopTimer();
            made();
        }
    };
    std::unique_ptr<LaterGpu> laterGpu;

    // Takes a layer, keeps it only if RendererChoice accepts its renderer, and records the outcome
    // in path. When no layer could be made or the choice refuses it, gpu ends null and paint()
    // draws in software.
    void startGpu(bool anyOpenGl)
    {
        juce::String reason;
        gpu = GlStageLayer::create(reason);
        if (gpu == nullptr)
            path = "software: " + reason;
        else
        {
            const auto choice = RendererChoice::forRenderer(gpu->rendererName(), anyOpenGl);
            path = choice.path;
            // A context made after a failed try says so ("name, try 2 after ...").
            const auto retries = reason.substring(gpu->rendererName().length());
            // What follows the renderer's name in reason is the retry text. It goes inside the
            // closing bracket: a path ending in "(name)" then ends in "(name, try 2 after ...)".
            if (choice.gpu && retries.isNotEmpty())
                path = path.dropLastCharacters(1) + retries + ")";
            if (!choice.gpu)
                gpu.reset();
        }
        juce::Logger::writeToLog("Paper stage draws with " + path);
        if (gpu == nullptr)
            return;
        // A picture whose texture cannot be made stays undrawn; the rest of the scene goes on.
        for (std::size_t slot = 0; slot < textureCount; ++slot)
            gpu->setPicture(static_cast<int>(slot), pictures.images[slot]);
    }

    // Decodes the object pictures the frame shows, the first time it shows them.
    void takeObjectPictures()
    {
        takeObjectPicture(frame.input.object);
        // (The outgoing object's slot names an object even when none leaves: the sample's, at start.)
        if (frame.outgoingShown())
            takeObjectPicture(frame.outgoingMaterial);
    }
    void takeObjectPicture(int object)
    {
        const int texture = objectPicture(object);
        const auto slot = static_cast<std::size_t>(texture);
        // Only the slots objectTexture + 1 to objectTexture + 9 are decoded here, each at most
        // once.
        if (texture <= objectTexture || texture >= objectTexture + 10 || objectsTaken[slot])
            return;
        // Marked before decoding, so a picture that cannot be decoded is not tried again on every
        // frame.
        objectsTaken[slot] = true;
        setPicture(texture, SceneArtwork::objectPicture(texture - objectTexture));
    }
    std::array<bool, textureCount> objectsTaken{};

    // The skin's pictures with the slots they are drawn from.
    static std::array<GlStageLayer::Replacement, skin::Snapshot::imageCount>
    skinSlots(const skin::Snapshot& snapshot)
    {
        // Both placeSkin() and the texture uploads take their slots from this one mapping, so a
        // picture and its texture land in the same slot. Image i of the nodes goes to nodeTexture
        // + i.
        std::array<GlStageLayer::Replacement, skin::Snapshot::imageCount> slots;
        for (std::size_t i = 0; i < nodeCount; ++i)
            slots[i] = {nodeTexture + static_cast<int>(i), snapshot.images[i]};
        slots[skin::Snapshot::groundImage] = {groundTexture, snapshot.images[skin::Snapshot::groundImage]};
        slots[skin::Snapshot::foldImage] = {foldTexture, snapshot.images[skin::Snapshot::foldImage]};
        return slots;
    }

    // Puts the skin's pictures in their slots (the OpenGL layer, when it draws, has them already).
    void placeSkin(const skin::Snapshot& snapshot)
    {
        for (const auto& slot : skinSlots(snapshot))
            pictures.images[static_cast<std::size_t>(slot.slot)] = slot.picture;
        pictures.cutQuarters();
        skinName = snapshot.name;
        skinTitleWord = snapshot.titleWord;
        skinBuiltInId = snapshot.builtInId;
        skinShown = true;
        // The slots were written directly instead of through setPicture(), so the renderer is told
        // once for all of them.
        renderer.invalidate();
        changed = true;
    }

    // Shows a skin; false with one sentence when the OpenGL layer cannot take its pictures (the
    // pictures shown stay as they were).
    bool showSkin(const skin::Snapshot& snapshot, juce::String& message)
    {
        // The layer goes first because replacePictures() changes all the slots or none: when it
        // fails, returning here leaves textures, pictures and skin name on the old skin.
        if (gpu != nullptr && !gpu->replacePictures(skinSlots(snapshot)))
        {
            message =
                "Could not allocate artwork textures. Current artwork is unchanged; try a smaller skin.";
            return false;
        }
        placeSkin(snapshot);
        message.clear();
        return true;
    }

    // Decodes what the frame shows that is not decoded yet: the bundled skin when no skin was
    // shown, and the object pictures the first time the frame shows them.
    void takePictures()
    {
        // placeSkin() sets skinShown, so this branch runs at most once, and not at all when a skin
        // was applied before the first frame.
        if (!skinShown)
        {
            const auto bundled = SceneArtwork::bundledSkin();
            // As for every picture a stage starts with, one whose texture cannot be made stays
            // undrawn and the rest of the scene goes on.
            if (gpu != nullptr)
                for (const auto& slot : skinSlots(bundled))
                    gpu->setPicture(slot.slot, slot.picture);
            placeSkin(bundled);
        }
        // Runs on every call, since the object shown can change from one frame to the next.
        takeObjectPictures();
    }

    // Decodes what is due before recording presence, so a picture that arrives now counts in this
    // same frame. With OpenGL a slot is present only if it has a texture, even when its image is
    // valid.
    void notePresence()
    {
        takePictures();
        for (std::size_t i = 0; i < textureCount; ++i)
            frame.present[i] =
                gpu != nullptr ? gpu->hasTexture(static_cast<int>(i)) : pictures.images[i].isValid();
    }

    // The view area the frame to come draws differently from the one shown last (nothing moves
    // with Reduced motion or a still scene, whatever the clock says).
    juce::RectangleList<int> differences(int width, int height)
    {
        // Has to come first: it fills frame.present for the list built below, and decoding a
        // picture sets changed, which is read after it.
        notePresence();
        StageDrawList next;
        next.build(frame, static_cast<float>(width), static_cast<float>(height));
        // The list alone would miss a picture that was redrawn while its bounds stayed the same;
        // changed covers that case.
        const bool differ = changed || !(next == shown);
        // The next call compares against this list, so the caller has to repaint the returned area
        // or the difference is lost.
        shown = next;
        changed = false;
        if (!differ)
            return {};
        // The OpenGL layer draws the whole frame each time.
        const juce::Rectangle<int> whole(width, height);
        if (gpu != nullptr)
            return whole;
        return renderer.pendingArea(next, width, height);
    }

    const Settings& settings() const { return frame.settings; }
    const Input& input() const { return frame.input; }
};

namespace
{
bool polygonContains(const Quad& quad, juce::Point<float> point)
{
    juce::Path path;
    path.startNewSubPath(quad.corners[0].x, quad.corners[0].y);
    path.lineTo(quad.corners[1].x, quad.corners[1].y);
    // Corners are stored as top left, top right, bottom left, bottom right. Going to 3 before 2
    // walks round the edge; in stored order the outline would cross itself.
    path.lineTo(quad.corners[3].x, quad.corners[3].y);
    path.lineTo(quad.corners[2].x, quad.corners[2].y);
    path.closeSubPath();
    return path.contains(point, juce::Path::defaultToleranceForTesting);
}

// Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(float value)
{
    return static_cast<int>(std::nearbyint(value));
}
} // namespace

namespace
{
bool openGlAskedFor()
{
    const char* value = std::getenv("POMWICK_STAGE_OPENGL");
    // Only the exact text "1" counts; an unset variable or any other value means no.
    return value != nullptr && std::strcmp(value, "1") == 0;
}
} // namespace

PaperStageView::PaperStageView(Renderer renderer) : native(std::make_unique<Native>())
{
    setInterceptsMouseClicks(false, false);
    // Every pixel is painted (the paper under the scene too), so the window and the editor behind
    // it are not painted again under each change.
    setOpaque(true);
    // When the environment asks for OpenGL, the delayed mode is passed over and the branch below
    // makes the layer at once, with anyOpenGl true.
    if (renderer == Renderer::openGlOnDeviceAfterFirstFrame && !openGlAskedFor())
    {
        // This text stands until startGpu() replaces it with the outcome.
        native->path = "software: OpenGL is asked for once the first frame is painted";
        native->laterGpu = std::make_unique<Native::LaterGpu>();
        // Capturing this is sound because native owns the timer that makes the call, so the
        // callback goes when the view does.
        native->laterGpu->made = [this]
        {
            native->startGpu(false);
            native->changed = true;
            repaint();
        };
    }
    else if (renderer != Renderer::software)
        native->startGpu(renderer != Renderer::openGlOnDevice);
}

// The flag never selects the delayed mode: true makes the layer during construction, and anyOpenGl
// is true only when the environment variable asks for it.
PaperStageView::PaperStageView(bool gpu)
    : PaperStageView(!gpu               ? Renderer::software
                     : openGlAskedFor() ? Renderer::openGl
                                        : Renderer::openGlOnDevice)
{
}

bool PaperStageView::drawsWithGpu() const
{
    return native->gpu != nullptr;
}

juce::String PaperStageView::drawingPath() const
{
    return native->path;
}

// Defined here, where Native is complete, because unique_ptr needs the full type to delete it.
PaperStageView::~PaperStageView() = default;

Settings PaperStageView::defaults()
{
    return DefaultScene::settings();
}

juce::String PaperStageView::serialize(const Settings& settings, Input input)
{
    return SceneFile::serialize(settings, input);
}

bool PaperStageView::parse(const juce::String& text, Settings& settings, Input& input, juce::String& message)
{
    return SceneFile::parse(text, settings, input, message);
}

void PaperStageView::update(const Settings& settings, Input input, juce::Rectangle<float> viewport)
{
    native->frame.settings = settings;
    native->frame.input = input;
    // Set before the comparison, since the framing is part of the frame the draw list is built
    // from.
    setViewportFraming(viewport);
    repaintChanges();
}

void PaperStageView::repaintChanges()
{
    // The list is empty when the frame would look the same, and then nothing is repainted.
    for (const auto& area : native->differences(getWidth(), getHeight()))
        repaint(area);
}

void PaperStageView::setViewportFraming(juce::Rectangle<float> viewport)
{
    // A viewport without area, or with a size that is not a number, keeps the framing already in
    // use.
    if (viewport.getWidth() > 0.0f && viewport.getHeight() > 0.0f)
        native->frame.framing = viewport;
}

void PaperStageView::updateOutgoing(const Part& part, int material)
{
    native->frame.outgoing = part;
    native->frame.outgoingMaterial = material;
    // Set on each call, so the next comparison counts as a difference even if the same part is
    // handed in again.
    native->changed = true;
}

void PaperStageView::updateHeader(const juce::Image& image, juce::Rectangle<float> bounds)
{
    native->setPicture(headerTexture, image);
    native->frame.headerBounds = bounds;
}

void PaperStageView::updateSketch(const juce::Image& image, juce::Rectangle<float> bounds)
{
    native->setPicture(sketchTexture, image);
    native->frame.sketchBounds = bounds;
}

// For a sketch whose pixels were changed in place: the slot keeps its image, and the software
// renderer hears only of the painted rectangles. The OpenGL layer takes whole pictures, so it gets
// the full image again.
void PaperStageView::sketchPainted(const juce::RectangleList<int>& pixels)
{
    auto& n = *native;
    const auto& image = n.pictures.images[sketchTexture];
    n.changed = true;
    for (const auto& part : pixels)
        n.renderer.picturePainted(sketchTexture, image, part);
    if (n.gpu != nullptr)
        n.gpu->setPicture(sketchTexture, image);
}

void PaperStageView::updateSlate(const juce::Image& image, juce::Rectangle<float> bounds)
{
    native->setPicture(slateTexture, image);
    // An invalid picture clears the bounds as well, so the frame keeps no rectangle for a slate
    // that is gone.
    native->frame.slateBounds = image.isValid() ? bounds : juce::Rectangle<float>();
}

void PaperStageView::updateDrawer(const drawer::Settings& settings, float openness, bool shown)
{
    const float o = juce::jlimit(0.0f, 1.0f, openness);
    // Nothing is rendered while the drawer stays hidden, or stays shown with equal settings and
    // openness. The clamped openness is compared, so 1.0 followed by 1.2 renders once.
    if (shown == native->drawerShown)
    {
        if (!shown)
            return;
        if (o == native->drawerOpenness && settings == native->drawer)
            return;
    }
    native->drawerShown = shown;
    native->drawerOpenness = o;
    native->drawer = settings;
    if (!shown)
    {
        // The next call that shows the drawer renders it again even with equal settings, because
        // shown then differs from drawerShown.
        native->setPicture(drawerTexture, {});
        return;
    }
    const juce::Font label(pomwick::ui::PaperStyle::handwritingTypeface());
    native->setPicture(drawerTexture, drawer::DrawerPicture::render(settings, o, label));
    ++native->drawerRenders;
}

void PaperStageView::updateTape(tape::State state, const Settings& settings, Input input)
{
    auto& n = *native;
    if (!state.shown)
    {
        n.setPicture(tapeTexture, {});
        // With the slot emptied and the anchor put far outside the scene, the next shown tape is
        // rendered even if its state is the same as before.
        n.tapeAnchor = {-10000.0f, -10000.0f};
        return;
    }
    const auto anchor = tape::TapePicture::anchor(state, settings, input);
    // The floats are compared exactly: a tape at rest costs no rendering, while the smallest
    // movement draws it again.
    if (n.pictures.images[tapeTexture].isValid() && anchor == n.tapeAnchor && state.torn == n.tapeTorn &&
        state.curl == n.tapeCurl && state.pieceAlpha == n.tapePieceAlpha)
        return;
    n.tapeAnchor = anchor;
    n.tapeShown = state.shown;
    n.tapeAttached = state.attached;
    n.tapeTorn = state.torn;
    n.tapeCurl = state.curl;
    n.tapePieceAlpha = state.pieceAlpha;
    // All three drawings are needed; if one is missing, the slot keeps what it has.
    if (n.tapeArt[0] == nullptr || n.tapeArt[1] == nullptr || n.tapeArt[2] == nullptr)
        return;
    if (!n.tapeBackdrop.behind.isValid())
        n.tapeBackdrop = tape::TapePicture::prepare(n.tapeArt);
    // A picture no one else holds any more is drawn again in place; else a new one is made.
    auto& canvas = n.tapeCanvases[0].image.getReferenceCount() <= 1 ? n.tapeCanvases[0] : n.tapeCanvases[1];
    // One reference is the canvas's own, and the slot showing the picture adds another. If this
    // second choice is held elsewhere too, letting go of it leaves the holder's pixels alone and
    // gives render() an empty canvas.
    if (canvas.image.getReferenceCount() > 1)
        canvas = {};
    tape::TapePicture::render(n.tapeBackdrop, canvas, anchor, state.torn, state.curl, state.pieceAlpha);
    // Pointing the slot at this canvas releases the other one, which can then be drawn into next
    // time.
    n.setPicture(tapeTexture, canvas.image);
    ++n.tapeRenders;
}

namespace
{
bool onMessageThread()
{
    // Also false when no message manager exists, so skin changes are refused then too.
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

bool PaperStageView::loadBuiltInSkin(const juce::String& id, juce::String& message)
{
    if (!onMessageThread())
    {
        message = "Load artwork skins from the editor message thread.";
        return false;
    }
    // Staged into a local snapshot, so a load that fails leaves the skin on show as it was.
    skin::Snapshot staged;
    return skin::SkinLoader::stageBuiltIn(id, {}, staged, message) && applyStaged(staged, message);
}

bool PaperStageView::loadSkin(const juce::File& manifest, juce::String& message)
{
    if (!onMessageThread())
    {
        message = "Load artwork skins from the editor message thread.";
        return false;
    }
    skin::Snapshot staged;
    // As for a built-in skin, a failed staging stops here and applyStaged() is not reached.
    return skin::SkinLoader::stage(manifest, {}, staged, message) && applyStaged(staged, message);
}

bool PaperStageView::applyStaged(skin::Snapshot& staged, juce::String& message)
{
    // A skin's empty slots show the bundled pictures, decoded only now that they are needed.
    SceneArtwork::completeSkin(staged);
    return applySkin(staged, message);
}

bool PaperStageView::resetBundledSkin(juce::String& message)
{
    return applySkin(SceneArtwork::bundledSkin(), message);
}

bool PaperStageView::applySkin(const skin::Snapshot& snapshot, juce::String& message)
{
    if (!onMessageThread())
    {
        message = "Change artwork skins from the editor message thread.";
        return false;
    }
    if (!native->showSkin(snapshot, message))
        return false;
    // Asks for the whole view directly, so the new skin shows without waiting for an update().
    repaint();
    return true;
}

juce::String PaperStageView::skinName() const
{
    return native->skinName;
}
juce::String PaperStageView::skinTitleWord() const
{
    return native->skinTitleWord;
}
juce::String PaperStageView::skinBuiltInId() const
{
    return native->skinBuiltInId;
}

const StageFrame& PaperStageView::currentFrame() const
{
    return native->frame;
}

juce::Image PaperStageView::tapePicture() const
{
    return native->pictures.images[tapeTexture];
}
juce::Image PaperStageView::drawerPicture() const
{
    return native->pictures.images[drawerTexture];
}
int PaperStageView::tapeRenders() const
{
    return native->tapeRenders;
}
int PaperStageView::drawerRenders() const
{
    return native->drawerRenders;
}

// Tries the OpenGL layer first and falls through to the software renderer when the layer's frame
// fails, so the view is still painted. The list is built in physical pixels for OpenGL and in
// component units for software.
void PaperStageView::paint(juce::Graphics& g)
{
    auto& n = *native;
    if (n.gpu != nullptr)
    {
        // The layer draws at the drawable's own pixel size and the frame is copied in unscaled.
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        // A view 400 units wide at a scale of 1.5 gets a frame of 600 pixels, which is drawn back
        // at 1 / 1.5.
        const int width = juce::roundToInt(static_cast<float>(getWidth()) * scale);
        const int height = juce::roundToInt(static_cast<float>(getHeight()) * scale);
        if (width < 1 || height < 1)
            return;
        n.notePresence();
        n.drawList.build(n.frame, static_cast<float>(width), static_cast<float>(height));
        // Made again only when the pixel size changes. It is left uncleared because it is shown
        // only after render() has read a frame into it.
        if (n.gpuFrame.getWidth() != width || n.gpuFrame.getHeight() != height)
            n.gpuFrame = juce::Image(juce::Image::RGB, width, height, false);
        if (n.gpu->render(n.drawList, n.gpuFrame))
        {
            g.drawImageTransformed(n.gpuFrame, juce::AffineTransform::scale(1.0f / scale));
            return;
        }
    }
    n.takePictures();
    // Presence is taken from the images here: after a failed OpenGL frame, frame.present still
    // describes the textures.
    for (std::size_t i = 0; i < textureCount; ++i)
        n.frame.present[i] = n.pictures.images[i].isValid();
    n.drawList.build(n.frame, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    n.renderer.paint(g, n.pictures, n.drawList, getWidth(), getHeight());
    // Asked for after the drawing, so the first frame does not wait for the OpenGL driver.
    if (n.laterGpu != nullptr && !n.laterGpu->asked)
        n.laterGpu->ask();
}

void PaperStageView::setControlOverlays(const juce::RectangleList<int>& rectangles)
{
    // A caller may hand back the reference it got from controlOverlays(), and then there is
    // nothing to copy.
    if (&rectangles != &native->overlays)
        native->overlays = rectangles;
}

const juce::RectangleList<int>& PaperStageView::controlOverlays() const
{
    return native->overlays;
}

juce::Rectangle<float> PaperStageView::framing() const
{
    return native->frame.framing;
}

void PaperStageView::resized()
{
    // Makes the next comparison count as a difference, whatever the list for the new size holds.
    native->changed = true;
    setControlOverlays(juce::RectangleList<int>(native->overlays));
}

juce::Point<float> PaperStageView::worldPosition(juce::Point<float> local) const
{
    // A view without area has no fit to undo, so the origin stands in for the answer.
    if (getWidth() < 1 || getHeight() < 1)
        return {};
    return Framing::fit(static_cast<float>(getWidth()), static_cast<float>(getHeight()),
                        native->frame.framing)
        .toWorld(local);
}

juce::Point<float> PaperStageView::localPosition(juce::Point<float> world) const
{
    return Framing::fit(static_cast<float>(getWidth()), static_cast<float>(getHeight()),
                        native->frame.framing)
        .toLocal(world);
}

// Undoes the framing first and the surface's mapping second. drawingLocalPosition() applies the
// two in the opposite order, so a change to one method needs its counterpart in the other.
juce::Point<float> PaperStageView::drawingWorldPosition(juce::Point<float> local) const
{
    const auto world = worldPosition(local);
    if (!DrawingSurface::applies(native->input()))
        return world;
    return DrawingSurface(native->settings(), native->input()).toFlat(world);
}

juce::Point<float> PaperStageView::drawingLocalPosition(juce::Point<float> drawing) const
{
    if (!DrawingSurface::applies(native->input()))
        return localPosition(drawing);
    return localPosition(DrawingSurface(native->settings(), native->input()).toScreen(drawing));
}

juce::Rectangle<float> PaperStageView::boardOpening() const
{
    if (!DrawingSurface::applies(native->input()))
        return {};
    const DrawingSurface surface(native->settings(), native->input());
    // Empty on the tilted plane as well, since only the board has an opening.
    return surface.onBoard() ? BoardFrame::opening(surface.boardArea()) : juce::Rectangle<float>();
}

juce::Rectangle<int> PaperStageView::sketchLocalBounds() const
{
    const auto framing =
        Framing::fit(static_cast<float>(getWidth()), static_cast<float>(getHeight()), native->frame.framing);
    juce::Rectangle<float> area;
    if (!DrawingSurface::applies(native->input()))
    {
        const auto& b = native->frame.sketchBounds;
        const auto a = framing.toLocal(b.getTopLeft());
        const auto c = framing.toLocal(b.getBottomRight());
        // The smaller coordinates and absolute differences keep the width and height from going
        // negative.
        area = juce::Rectangle<float>(juce::jmin(a.x, c.x), juce::jmin(a.y, c.y), std::abs(c.x - a.x),
                                      std::abs(c.y - a.y));
    }
    else
    {
        const DrawingSurface surface(native->settings(), native->input());
        // On the board the whole board area is reported, not just the bounds of the sketch.
        const auto source = surface.onBoard() ? surface.boardArea() : native->frame.sketchBounds;
        // The surface may turn the rectangle into another four-sided shape, so all four corners
        // are mapped and the box around them is taken.
        const juce::Point<float> corners[] = {source.getTopLeft(), source.getTopRight(),
                                              source.getBottomLeft(), source.getBottomRight()};
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
        for (std::size_t i = 0; i < 4; ++i)
        {
            const auto p = framing.toLocal(surface.toScreen(corners[i]));
            // The first corner sets the box; starting from the zeros above would stretch it to the
            // view's origin.
            left = i == 0 ? p.x : juce::jmin(left, p.x);
            top = i == 0 ? p.y : juce::jmin(top, p.y);
            // The extra 1 takes in the pixel the outermost corner falls in: corners at 10 and 50
            // give 10 to 51, a width of 41.
            right = i == 0 ? p.x + 1.0f : juce::jmax(right, p.x + 1.0f);
            bottom = i == 0 ? p.y + 1.0f : juce::jmax(bottom, p.y + 1.0f);
        }
        area = juce::Rectangle<float>::leftTopRightBottom(left, top, right, bottom);
    }
    return {roundHalfEven(area.getX()), roundHalfEven(area.getY()), roundHalfEven(area.getWidth()),
            roundHalfEven(area.getHeight())};
}

// Returns the first hit in a fixed order: the mascot's parts, the object on the band, the outgoing
// object, then the drawer. A point where the mascot overlaps the object therefore counts as the
// mascot.
int PaperStageView::targetAt(juce::Point<float> local) const
{
    const auto framing =
        Framing::fit(static_cast<float>(getWidth()), static_cast<float>(getHeight()), native->frame.framing);
    // Written as a negation so that a scale that is not a number is refused along with zero and
    // negative ones.
    if (!(framing.scale > 0.0f))
        return none;
    const auto world = worldPosition(local);

    for (const std::size_t node : {Node::feet, Node::body, Node::wing, Node::head, Node::band})
    {
        const Quad quad = project(node, native->settings(), native->input());
        if (!(quad.opacity > 0.0f))
            continue;
        // The test is against the part's whole quad, so transparent areas of its picture are hits
        // too.
        if (polygonContains(quad, world))
            return node == Node::band ? soundObject : mascotTarget;
    }

    if (native->frame.outgoing.opacity > 0.0f)
    {
        // The outgoing object has no node of its own. A copy of the settings puts it in the band's
        // place, and it is projected as the band would be.
        Settings withOutgoing = native->settings();
        withOutgoing.parts[Node::band] = native->frame.outgoing;
        if (polygonContains(project(Node::band, withOutgoing, native->input()), world))
            return soundObject;
    }

    if (native->drawerShown)
    {
        // Uses the openness and settings kept by updateDrawer(), the same ones the drawer's
        // picture was rendered from, so hits follow what is on show.
        for (const auto& shape : drawer::geometry(native->drawerOpenness, native->drawer))
        {
            // Fewer than three points enclose no area, and shapes that are faded out or not
            // outlined do not count as targets.
            if (shape.count < 3 || !(shape.alpha > 0.0f) || !shape.outlined)
                continue;
            juce::Path path;
            path.startNewSubPath(shape.points[0].x, shape.points[0].y);
            for (int i = 1; i < shape.count; ++i)
                path.lineTo(shape.points[static_cast<std::size_t>(i)].x,
                            shape.points[static_cast<std::size_t>(i)].y);
            path.closeSubPath();
            if (path.contains(world, juce::Path::defaultToleranceForTesting))
                return drawerTarget;
        }
    }
    return none;
}
} // namespace pomwick::stage
