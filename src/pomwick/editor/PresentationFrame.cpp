/*
 * Turns each tick of elapsed time into one picture for the paper stage. `advance` runs its steps
 * in a fixed order: timers first, then the scene step, whose observation and slate pose are stored
 * before the Wave choice, the easing and the slate read them. `decorate` then lays the scene's
 * pose over the resolved settings, and the result is compared with `pushed`, the picture last
 * handed over, to decide whether the stage gets a new one. Hooks are called at set points in
 * between, so moving a step also changes what they see.
 */
#include "pomwick/editor/PresentationFrame.h"

#include "pomwick/controls/BodySourceEdit.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/SceneSlate.h"
#include "pomwick/editor/StageChange.h"
#include "pomwick/editor/WaveVoices.h"
#include "pomwick/stage/PaperStageView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick::ui
{
namespace
{
constexpr float pi = std::numbers::pi_v<float>;
// Depth scales the paper about this point, so a part placed exactly here gets the same coordinates
// at any depth.
constexpr float worldCentreX = 600.0f;
constexpr float worldCentreY = 340.0f;
constexpr float sceneDrop = 185.0f; // the poses' stage units sit this far above the world's
constexpr float bandBottom = 714.91284f;
// The slate picture: the scene from design point (1028, 138) at twice the world's scale.
constexpr int slateWidth = 239;
constexpr int slateHeight = 205;
const juce::Rectangle<float> slateWorld{1057.8397f, 229.89546f, 119.16376f, 102.43902f};

// The values index `stage::Settings::parts` and must keep that array's order.
enum PartIndex
{
    floorPart = 1,
    bandPart = 2,
    mascotPart = 3,
    feetPart = 4,
    bodyPart = 5,
    wingPart = 6,
    headPart = 7,
    pencilPart = 8,
    cloudPart = 9,
};

// Limits the easing to 0.1 s a frame, so a stall of 2 s moves it on by only 0.1 s. The finite test
// comes first because `std::clamp` would hand a NaN back.
float step(float dt)
{
    return std::isfinite(dt) ? std::clamp(dt, 0.0f, 0.1f) : 0.0f;
}

// The drawer index of the patch's object: its own, else its source's, else -1.
int objectOf(const Patch& patch)
{
    if (patch.drawerIndex >= 0)
        return patch.drawerIndex;
    if (patch.source != nullptr && patch.source->objectIndex >= 0)
        return patch.source->objectIndex;
    return -1;
}

// Moves a part so that it shows at (x, y) on the paper plane, whatever its depth.
void place(stage::Part& part, float camera, float x, float y)
{
    // Undoes the perspective: `z` is the magnification at the part's depth. With camera 1000 and
    // part.z 200 it is 1.25, so showing at x 725 needs 125 / 1.25 + 600 = 700. A part almost at
    // the camera uses 1, which avoids a division by zero.
    const float depth = camera - part.z;
    const float z = std::abs(depth) > 1.0e-3f ? camera / depth : 1.0f;
    part.x = (x - worldCentreX) / z + worldCentreX;
    part.y = (y - worldCentreY) / z + worldCentreY;
}

std::array<stage::Part, 10> copies(const stage::Part& part)
{
    return {part, part, part, part, part, part, part, part, part, part};
}

juce::String fourPlaces(float v)
{
    return juce::String(v, 4);
}
} // namespace

// Members are initialised in the order of their declaration, so `rest` must stay declared before
// `settings` and `remembered`, which are built from it.
PresentationFrame::PresentationFrame(PomwickProcessor& p, scene::SceneInteraction& s,
                                     stage::PaperStageView& view)
    : rest(stage::PaperStageView::defaults()),
      settings(rest),
      remembered(copies(rest.parts[bandPart])),
      processor(p),
      scene(s),
      stageView(view),
      statusShown(p.observation().statusReports)
{
}

void PresentationFrame::setNotice(const juce::String& text)
{
    // A new text replaces the running one and restarts the full 8 seconds, even when the words are
    // the same.
    notice = text;
    noticeLeft = text.isEmpty() ? 0.0f : 8.0f;
    keys.header.clear();
}

bool PresentationFrame::advance(float dt, const View& view)
{
    const float d = step(dt);
    const bool reduced = view.reducedMotion;

    // The header's cloud animates for a moment after a random-sound request.
    if (cloudClock < (reduced ? 0.15f : 0.45f))
    {
        // The key is also cleared on the frame that crosses the limit, so the header can be
        // rendered once more with the clock past its end.
        cloudClock += std::isfinite(dt) ? std::min(dt, 0.1f) : 0.0f;
        keys.header.clear();
    }
    if (noticeLeft > 0.0f && std::isfinite(dt) && dt > 0.0f)
    {
        // The floor makes the test against zero exact, and the outer condition then keeps the
        // ending from running twice. The text is already gone when `noticeEnded` is called.
        noticeLeft = std::max(0.0f, noticeLeft - dt);
        if (noticeLeft == 0.0f)
        {
            notice.clear();
            keys.header.clear();
            if (hooks.noticeEnded)
                hooks.noticeEnded();
        }
    }
    if (hooks.reconcileKeyboard)
        hooks.reconcileKeyboard();

    auto p = scene.advance(dt, reduced, view.editing);
    // The observation is moved out of `p`, so the member is the one to read from here on, also for
    // code that receives `p` later.
    observation = std::move(p.observation);
    frame = p.frame;
    slatePose = p.slate;
    // Every sentence the control state reports shows in the notice, a repeated one too, so that no
    // failure passes silently and no success unseen.
    if (observation.statusReports != statusShown)
    {
        // The count is taken over even when the sentence is empty; such a report leaves a running
        // notice alone.
        statusShown = observation.statusReports;
        if (observation.status.isNotEmpty())
            setNotice(observation.status);
    }

    applyWaveChoice(p.slateChoice);

    importBusy = processor.importing();
    if (hooks.applied)
        hooks.applied(p);

    const Patch& patch = observation.snapshot.patch;
    int o = objectOf(patch);
    // Without an object the part memory uses slot 9, while the mood and the stage input still get
    // -1.
    if (o < 0)
        o = 9;
    if (o != objectIndex)
    {
        // The part of the object being left is stored before the new one is fetched; the other way
        // round, the new part would be saved under the old object.
        remembered[static_cast<std::size_t>(std::clamp(objectIndex, 0, 9))] = settings.parts[bandPart];
        settings.parts[bandPart] = remembered[static_cast<std::size_t>(o)];
        objectIndex = o;
    }

    // Exponential easing makes the speed independent of the frame rate: at 1/60 s `k` is about
    // 0.21, and two half steps land where one whole step does. A zero step moves nothing.
    const float k = 1.0f - std::exp(-14.0f * d);
    const float target = std::clamp(std::max(p.cueLevel, frame.peak), 0.0f, 1.0f);
    // A NaN target passes through the clamp and would stay in the level for good, so the level
    // eases towards 0 instead.
    mood.level += (std::isfinite(target) ? target - mood.level : -mood.level) * k;
    float phaseStep = d;
    if (reduced)
    {
        // Reduced motion centres the look at once and freezes the phase, but the level above still
        // eases.
        mood.look = {};
        phaseStep = 0.0f;
    }
    else
    {
        mood.look += (view.lookTarget - mood.look) * k;
    }
    mood.object = objectOf(patch);
    mood.phase += phaseStep;
    mood.sway = reduced ? 0.0f : mood.level * std::sin(3.0f * mood.phase) * 0.12f;
    mood.reduced = reduced;
    boardMood = mood;

    // Wrapping at a day bounds the loss of precision: near 86400 a float already moves in steps of
    // 1/128 s, about half a frame at 60 Hz.
    input.time = std::fmod(input.time + d, 86400.0f);
    input.energy = std::clamp(5.0f * mood.level, 0.0f, 1.0f);
    // The target here is itself an eased value, so the stage's look trails the mood's.
    input.lookX += (mood.look.x - input.lookX) * k;
    input.lookY += (mood.look.y - input.lookY) * k;
    input.reduced = reduced;
    input.surface = 0;
    input.board = {0.0f, 0.0f, 0.9f, 0.0f, 10.0f, 0.24f, 1.0f};
    input.object = objectOf(patch);

    // `PressAnimation` only checks whether this sum changed, so a start from either counter sets
    // off an attack. A struck gesture counts as one more held voice.
    const auto strikes = p.strikes + frame.starts;
    const int held = frame.held + (p.struck ? 1 : 0);
    const auto pressed = press.step(strikes, held, hoverFocus(view), d, reduced);
    input.press = pressed.press;
    input.attack = pressed.attack;
    input.recoil = pressed.recoil;
    input.attention = pressed.attention;
    input.focus = pressed.focus;

    // `decorate` reads `input.time` and `cloudClock`, so both must have been moved on before this
    // call.
    const stage::Settings shown = decorate(p, dt, reduced);
    input.object = objectOf(patch);
    input.faceLeft = p.scene.faceLeft;
    input.instrumentScene = true;
    input.solo = -1;

    const bool tapeShown = input.object == 8;
    tape::State tapeState{tapeShown, p.gestureActive && p.gesture.tapePulling,
                          p.gestureActive && p.gesture.tapeTorn, p.gestureActive ? p.gesture.tapeTear : 0.0f,
                          0.0f};
    stageView.updateTape(tapeState, shown, input);
    stageView.updateDrawer(drawer::Settings{}, p.scene.drawerOpen, true);
    bool pictures = renderSlate();

    stage::Input framed = input;
    framed.frontY = 440.0f;
    framed.verticalCliff = true;
    const auto& f = view.framing;
    // The cliff ends 40 pixels above the view's lower edge, converted to world units: a framing
    // 780 high with its bottom at 780, shown on 1560 pixels, gives 780 - 20 = 760. It never ends
    // above `bandBottom`.
    framed.cliffBottom =
        std::max(bandBottom, f.getBottom() - 40.0f * f.getHeight() / std::max(1, view.stageHeight));
    if (!std::isfinite(framed.cliffBottom))
        framed.cliffBottom = bandBottom;
    // The sketch area grows with the cliff: 60 units below `bandBottom` add 57.4 to the 224.
    sketchArea.setHeight(224.0f + 0.95666665f * std::max(0.0f, framed.cliffBottom - bandBottom));

    // A frame that would look like the last picture hands the stage nothing to redraw.
    const bool changed =
        !pushed.valid || !looksAlike(shown, framed, pushed.settings, pushed.input) || f != pushed.framing;
    if (changed)
    {
        stageView.update(shown, framed, f);
        // `pushed` changes only together with a hand-over, so each frame is compared with what the
        // stage was given and not with the frame before.
        pushed = {shown, framed, f, true};
    }
    if (hooks.refreshImages && hooks.refreshImages())
        pictures = true;
    // The pictures rendered after the hand-over are repainted where they are drawn.
    if (pictures)
        stageView.repaintChanges();
    // Targets are placed last, once the stage has this frame's settings and framing.
    if (hooks.placeTargets)
        hooks.placeTargets();
    return changed || pictures;
}

// A Wave choice the slate hands out lands only on the wave it started from, and never takes over
// the edit a pointer press holds open, even one that has not changed anything yet: it waits for the
// press to end and lands then, as its own undo step.
void PresentationFrame::applyWaveChoice(std::optional<int> handedOut)
{
    // `fromWave` is recorded now because the slate pose may have moved on by the time the choice
    // lands. A newer choice replaces a waiting one.
    if (handedOut)
        waitingChoice = WaveChoice{*handedOut, slatePose.fromWave};
    if (!waitingChoice || (hooks.pressEditOpen && hooks.pressEditOpen()))
        return;
    const auto choice = *waitingChoice;
    // The choice is used up before the wave is checked, so an outdated one is dropped and not
    // tried again: made from menu id 3, it does nothing if the observation now gives 4.
    waitingChoice.reset();
    if (scene::SceneInteraction::waveMenuId(observation) != choice.fromWave)
        return;
    if (const auto source = BodySourceChoice::forItem(choice.item))
        applyBodySourceChoice(processor, *source);
}

int PresentationFrame::hoverFocus(const View& view) const
{
    // Design units become editor pixels, each axis with its own factor: x 590 in an editor 2360
    // wide is pixel 1180. `targetAt` is then given the point relative to the stage view.
    const juce::Point<float> pixel{view.pointerPoint.x * static_cast<float>(view.width) / 1180.0f,
                                   view.pointerPoint.y * static_cast<float>(view.stageHeight) /
                                       view.designHeight};
    const auto bounds = stageView.getBounds().toFloat();
    if (!bounds.contains(pixel))
        return -1;
    switch (stageView.targetAt(pixel - bounds.getPosition()))
    {
    case stage::PaperStageView::soundObject:
        return bandPart;
    case stage::PaperStageView::mascotTarget:
        return mascotPart;
    default:
        return -1;
    }
}

stage::Settings PresentationFrame::decorate(const scene::SceneInteraction::Presentation& p, float dt,
                                            bool reduced)
{
    stage::Settings s = motion.resolve(settings, -1, dt, false, reduced);
    auto& parts = s.parts;
    const auto& r = rest.parts;
    const auto& e = p.scene;
    const float camera = s.camera;

    // The leaving object keeps its own adjusted part, which `advance` has stored in `remembered`
    // before this runs.
    stage::Part outgoing =
        remembered[static_cast<std::size_t>(e.outgoingIndex < 0 ? 9 : std::min(e.outgoingIndex, 9))];
    place(outgoing, camera, e.outgoingX + outgoing.x - r[bandPart].x,
          sceneDrop + e.outgoingY + outgoing.y - r[bandPart].y);
    outgoing.scale *= e.outgoingScale;
    outgoing.opacity *= e.outgoingAlpha;
    // The settings hold a single band slot, already taken by the arriving object, so the leaving
    // one goes to the stage separately and on every frame.
    stageView.updateOutgoing(outgoing, e.outgoingIndex);

    auto& band = parts[bandPart];
    // The part's offset from its rest position is added to the scene's pose: objectX 500 with a
    // band moved 20 to the right shows at 520. Scale and opacity combine by multiplication in the
    // same way.
    place(band, camera, e.objectX + band.x - r[bandPart].x, sceneDrop + e.objectY + band.y - r[bandPart].y);
    band.scale *= e.objectScale;
    band.opacity *= e.objectAlpha;

    auto& mascot = parts[mascotPart];
    place(mascot, camera, e.x + mascot.x - r[mascotPart].x,
          sceneDrop + e.y + e.hop + mascot.y - r[mascotPart].y);
    mascot.scale *= e.scale;
    parts[feetPart].rotation += e.feetTurn;
    parts[wingPart].rotation += e.wingTurn;
    parts[headPart].rotation += e.headTurn;
    if (p.gestureActive)
        parts[headPart].y += p.gesture.headY + 90.0f;
    parts[floorPart].y -= 130.0f;

    if (!reduced && p.callSeconds < 0.35f)
    {
        // Half a sine wave starts and ends at 0 and peaks at 0.175 s, so head and wing lift and
        // return without a jump.
        const float a = std::sin(pi * p.callSeconds / 0.35f);
        parts[headPart].rotation -= 16.0f * a;
        parts[headPart].y -= 12.0f * a;
        parts[wingPart].rotation -= 28.0f * a;
        parts[wingPart].y -= 6.0f * a;
    }
    parts[pencilPart].visible = false;

    auto& cloud = parts[cloudPart];
    const auto header = hooks.headerCloud ? hooks.headerCloud() : std::nullopt;
    if (header && header->first.getWidth() > 0.0f && header->first.getHeight() > 0.0f)
    {
        // The header gives editor pixels; they are made relative to the stage view before being
        // converted to world units.
        const auto centre = header->first.getCentre() - stageView.getPosition().toFloat();
        const auto world = stageView.worldPosition(centre);
        place(cloud, camera, world.x + cloud.x - r[cloudPart].x, world.y + cloud.y - r[cloudPart].y);
        // A cloud 76 pixels wide at header scale 1, or 114 at 1.5, gets the factor 0.4; the lower
        // bound keeps a zero scale from dividing.
        cloud.scale *= 0.4f * header->first.getWidth() / (76.0f * std::max(0.01f, header->second));
    }
    else
    {
        place(cloud, camera, 760.0f + cloud.x - r[cloudPart].x, 205.0f + cloud.y - r[cloudPart].y);
        cloud.scale *= 0.4f;
    }

    parts[bandPart].edge = 1.1f;
    for (const int i : {feetPart, bodyPart, wingPart, headPart})
        parts[static_cast<std::size_t>(i)].edge = 0.8f;
    cloud.edge = 0.7f;

    if (!reduced)
    {
        if (cloudClock < 0.45f)
        {
            // Three full swings fade out to zero at 0.45 s; the first peak, at a twelfth of the
            // way, turns the cloud by about 20.
            const float q = cloudClock / 0.45f;
            const float g = std::pow(1.0f - q, 1.2f) * std::sin(6.0f * pi * q);
            cloud.rotation += 22.0f * g;
            cloud.x += 12.0f * g;
        }
        const float t = input.time;
        cloud.x += 3.0f * std::sin(0.32f * t);
        cloud.y += 1.4f * std::sin(0.25f * t + 1.3f);
        // The cloud's yaw and pitch are assigned, replacing the settings' values, while wing and
        // head add to theirs. The yaw swings between -7 and -3.
        cloud.yaw = 2.0f * std::sin(0.19f * t) - 5.0f;
        cloud.pitch = 1.4f * std::sin(0.27f * t + 0.4f);
        parts[wingPart].yaw += 1.3f * std::sin(0.63f * t + 0.8f);
        parts[headPart].pitch += 0.6f * std::sin(0.49f * t + 1.2f);
    }
    return s;
}

bool PresentationFrame::renderSlate()
{
    const int menuId = scene::SceneInteraction::waveMenuId(observation);
    const auto kind = observation.snapshot.patch.bodyKind;
    const bool running = slatePose.running;
    const bool focused = hooks.slateFocused && hooks.slateFocused();
    const bool layer = observation.snapshot.patch.waveLayer;

    // The key gathers what the picture depends on, and an equal key keeps the old picture.
    // Anything new that `SceneSlate` draws from must be added here, or its changes won't show.
    juce::String key;
    key << menuId << ":" << static_cast<int>(kind) << ":" << (layer ? 1 : 0) << ":" << slatePose.toWave << ":"
        << (focused ? 1 : 0) << ":";
    // Progress counts only during an exchange and to four places, so 0.50001 and 0.50004 share one
    // picture.
    if (running)
        key << fourPlaces(slatePose.wipe) << ":" << fourPlaces(slatePose.draw);
    if (key == keys.slate)
        return false;
    keys.slate = key;

    SceneSlate slate;
    // During an exchange the slate draws the wave it is heading for, which the observation may not
    // hold yet.
    slate.current = voiceFor(running ? slatePose.toWave : menuId, kind);
    if (running)
    {
        slate.previous = voiceFor(slatePose.fromWave, kind);
        slate.wipe = slatePose.wipe;
        slate.draw = slatePose.draw;
    }
    slate.exchanging = running;
    slate.waveLayer = layer;
    slate.focused = focused;

    // The inner scope ends the drawing context before the image is handed to the stage.
    juce::Image image(juce::Image::ARGB, slateWidth, slateHeight, true);
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::translation(-1028.0f, -138.0f).scaled(2.0905924f));
        slate.paint(g);
    }
    stageView.updateSlate(image, slateWorld);
    ++slateRenders;
    return true;
}
} // namespace pomwick::ui
