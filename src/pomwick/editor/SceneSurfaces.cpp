/*
 * Keeps the header and chalkboard pictures on the paper stage up to date and hands the board's
 * geometry to the pointer router. Each refresh builds a key from the observed state, compares it
 * with the one kept in the presentation frame, and goes on to render only when they differ. The
 * header also needs a waveform trace of the patch's source, which is cached until the source
 * changes. The board shows the gesture's own buffer while a sketch is being drawn and the observed
 * patch's sketch otherwise.
 */
#include "pomwick/editor/SceneSurfaces.h"

#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/PresentationFrame.h"
#include "pomwick/editor/SceneBlend.h"
#include "pomwick/editor/SceneUnits.h"
#include "pomwick/editor/WaveVoices.h"
#include "pomwick/model/ControlHistory.h"
#include "pomwick/scene/SceneInteraction.h"
#include "pomwick/sources/Source.h"
#include "pomwick/stage/PaperStageView.h"

#include <cmath>

namespace pomwick::ui
{
namespace
{
float controlValue(const control::Observation& o, const char* id)
{
    const auto index = ControlHistory::parameterIndex(id);
    // An id without a parameter index reads as 0.
    return index ? ControlHistory::value(o.snapshot, *index) : 0.0f;
}

// The header's trace of an object: the first 0.15 s from its onset, where it first reaches 5 % of
// its peak, as 128 peaks.
strings::Trace objectTrace(const Source* source)
{
    if (source == nullptr || source->left.empty())
        return {};
    float peak = 0.0f;
    for (const float v : source->left)
        peak = std::max(peak, std::abs(v));
    for (const float v : source->right)
        peak = std::max(peak, std::abs(v));
    std::size_t onset = 0;
    // A nearly silent source keeps onset 0. Otherwise a peak of 0.8 puts the onset at the first
    // sample reaching 0.04 in either channel. The right channel may be shorter than the left,
    // hence the index test.
    if (peak >= 1.0e-9f)
        for (std::size_t i = 0; i < source->left.size(); ++i)
            if (std::abs(source->left[i]) >= 0.05f * peak ||
                (i < source->right.size() && std::abs(source->right[i]) >= 0.05f * peak))
            {
                onset = i;
                break;
            }
    // The maximum keeps a negative product from being converted to an unsigned count. At 48000
    // samples per second the count is 7200.
    const auto count = static_cast<std::size_t>(std::max(0.0, source->sampleRate * 0.15));
    return strings::trace(source->left, source->right, onset, count);
}
} // namespace

// The router is built from host, and members are initialised in declaration order, so host must
// stay declared before router. The other arguments are kept as references and must outlive this
// object.
SceneSurfaces::SceneSurfaces(PomwickProcessor& p, juce::Component& e, stage::PaperStageView& v,
                             scene::SceneInteraction& s, PresentationFrame& f,
                             EditorPointerHost::Geometry geometry)
    : host(e, v, std::move(geometry)),
      router(p, host),
      processor(p),
      editor(e),
      view(v),
      scene(s),
      frame(f)
{
}

void SceneSurfaces::layout(int width, int stageHeight)
{
    // Setting the geometry here lets headerCloud answer for the new size before the next header
    // refresh.
    header.layout = resolvePrimaryHeaderLayout(width, stageHeight);
}

std::optional<std::pair<juce::Rectangle<float>, float>> SceneSurfaces::headerCloud() const
{
    if (header.layout.cloud.isEmpty())
        return std::nullopt;
    return std::pair{header.layout.cloud, header.layout.scale};
}

bool SceneSurfaces::refreshImages(bool reducedMotion)
{
    // Both calls are made before their results are joined; writing them directly around the ||
    // would skip the board whenever the header had changed.
    const bool top = refreshHeader(reducedMotion);
    const bool board = refreshBoard(reducedMotion);
    return top || board;
}

const strings::Trace& SceneSurfaces::traceOf(const std::shared_ptr<const Source>& source)
{
    // Sources are compared by identity, not content. Holding the shared pointer keeps the traced
    // source alive, so a new source cannot appear at the same address and be given the old trace.
    // The returned reference shows new contents once another source is traced.
    if (source != tracedSource)
    {
        tracedSource = source;
        trace = objectTrace(source.get());
    }
    return trace;
}

bool SceneSurfaces::refreshHeader(bool reducedMotion)
{
    const auto& o = frame.observation;
    const auto& patch = o.snapshot.patch;
    const int waveId = scene::SceneInteraction::waveMenuId(o);
    const float balance = controlValue(o, "balance");
    const int stageHeight = view.getHeight();
    const auto ticks = cloudTicks(frame.cloudClock, reducedMotion);

    juce::String key;
    // A value that alters the picture has to be part of this key, or the old image stays. Balance
    // is written with three decimals, so 0.5001 and 0.5002 both read 0.500 and cause no new
    // rendering.
    key << static_cast<int>(headerHoverBits(router.hoverScenePoint)) << ":" << juce::String(balance, 3) << ":"
        << juce::String(controlValue(o, "sketchAmount"), 3) << ":" << o.label << ":"
        << (patch.source != nullptr ? juce::String(patch.source->name) : juce::String()) << ":"
        << juce::String::toHexString(reinterpret_cast<juce::pointer_sized_int>(patch.source.get())) << ":"
        << waveId << ":" << static_cast<int>(patch.bodyKind) << ":" << (router.pointerDown ? 1 : 0) << ":"
        << (reducedMotion ? 1 : 0) << ":" << (frame.importBusy ? 1 : 0) << ":" << stageHeight << ":"
        << (patch.waveLayer ? 1 : 0) << ":" << frame.notice << ":" << editor.getWidth() << ":"
        << view.framing().toString() << ":" << ticks[0] << ":" << ticks[1] << ":" << view.skinTitleWord();
    if (key == frame.keys.header)
        return false;
    frame.keys.header = key;
    if (view.getWidth() <= 0 || view.getHeight() <= 0)
        return false;

    header.layout = resolvePrimaryHeaderLayout(editor.getWidth(), stageHeight);
    header.presetName = o.label;
    header.titleWord = view.skinTitleWord();
    header.cloudTicks = ticks;
    header.actionFeedback = actionFeedback;

    SceneHeaderPicture names;
    names.objectName = patch.source != nullptr ? juce::String(patch.source->name) : juce::String();
    names.waveMenuId = waveId;
    names.bodyKind = patch.bodyKind;
    names.waveLayer = patch.waveLayer;
    names.notice.text = frame.notice;
    names.actionFeedback = actionFeedback;
    SceneBlend blend;
    blend.waveLayer = patch.waveLayer;
    blend.objectShare = balance;
    blend.trace = &traceOf(patch.source);
    blend.voice = voiceFor(waveId, patch.bodyKind);
    // The lambda refers to the local blend, and blend points at the cached trace, so it may only
    // be called before this function returns.
    names.paintBlend = [&blend](juce::Graphics& g) { blend.paint(g); };

    const auto picture = renderHeaderImage(header, names, view);
    view.updateHeader(picture.image, picture.world);
    return true;
}

bool SceneSurfaces::refreshBoard(bool reducedMotion)
{
    // The router receives the area and the opening before the key is tested, so its geometry stays
    // current even when the picture needs no rendering.
    router.sketchArea = frame.sketchArea;
    const auto opening = view.boardOpening();
    router.boardOpening = opening.isEmpty()
                              ? juce::Rectangle<float>()
                              : juce::Rectangle<float>(SceneUnits::fromWorld(opening.getTopLeft()),
                                                       SceneUnits::fromWorld(opening.getBottomRight()));
    BoardPicture picture;
    picture.takeSound(frame.observation.snapshot);
    picture.area = frame.sketchArea;
    picture.opening = router.boardOpening;
    picture.sketching = router.stroke.sketching;
    // This pointer borrows either the live stroke buffer or the observed sketch, so the picture
    // shows a gesture's changes before they reach the patch.
    picture.sketch = picture.sketching ? &router.stroke.buffer : &frame.observation.snapshot.patch.sketch;
    picture.eraseMode = router.stroke.eraseMode;
    picture.dropArmed = boardDropArmed;
    picture.reducedMotion = reducedMotion;
    picture.soundingVoices = frame.frame.voices;
    picture.performed = {frame.frame.playbackPoint[0], frame.frame.playbackPoint[1]};
    picture.pendingRepeat = frame.frame.outgoing;
    picture.level = frame.boardMood.level;
    picture.phase = frame.boardMood.phase;
    picture.press = frame.input.press;
    picture.attack = frame.input.attack;

    const auto key = picture.key();
    if (key == frame.keys.sketch)
        return false;
    frame.keys.sketch = key;
    const auto image = chalkboard.render(picture);
    // A picture that is not in place is handed over whole; one painted in place only reports its
    // painted region. If that region is empty the view is left alone, and the result is false
    // although the key was new.
    if (!image.inPlace)
        view.updateSketch(image.image, image.world);
    else if (!image.painted.isEmpty())
        view.sketchPainted(image.painted);
    else
        return false;
    return true;
}
} // namespace pomwick::ui
