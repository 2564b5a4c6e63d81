/*
 * Renders a short stretch of a note for display, apart from the playing voices. `request` reduces
 * the sound values to a comparable design with the cutoff already moved for the preview note, and
 * `render` plays that design on a voice of its own. `filterCurve` stands apart from this path and
 * takes its cutoff and resonance directly.
 */
#include "pomwick/soundeditor/BodyPreview.h"

#include "pomwick/model/TypedControls.h"
#include "pomwick/voice/BodyVoice.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
float BodyPreview::previewCutoff(float cutoffHz, float keyTrackingPercent)
{
    const float k = keyTrackingPercent / 100.0f;
    // A3 lies 3 semitones below the tracking's centre, MIDI 60.
    const float shift = std::isfinite(k) ? -3.0f * std::clamp(k, -1.0f, 1.0f) : 0.0f;
    if (shift == 0.0f)
        return cutoffHz;
    // At 100% tracking the shift is -3 semitones, so 1000 Hz becomes 1000 * 2^(-0.25), about 841
    // Hz.
    const float moved = cutoffHz * std::exp2(shift / 12.0f);
    return std::isfinite(moved) ? std::clamp(moved, 20.0f, 20000.0f) : 20.0f;
}

BodyPreview::Request BodyPreview::request(const sound::Values& values, BodyKind kind,
                                          const BodyPhaseRenderContext& phase, const PreparedBodyBank* bank,
                                          const PreparedExtendedBodyBank* extendedBank)
{
    // The design a played note starts from, by the engine's own rules, so the preview hears what
    // a note hears.
    ParamSnapshot snapshot = ParamSnapshot::defaults();
    // Only the sound values come from the caller; the rest of the snapshot stays at its defaults.
    snapshot.sound = values;
    ControlsContext context;
    context.body = phase;
    context.bank = bank;
    context.extendedBank = extendedBank;
    Request r;
    r.kind = kind;
    r.design = controlsFrom(snapshot, nullptr, context).bodyDesign;
    // Held at zero so that this field can neither make two requests differ nor change the render.
    r.design.phaseComparison = 0.0;
    const float tracking = values[sound::index(sound::Id::bodyKeyTracking)];
    r.design.bodyCutoff = previewCutoff(r.design.bodyCutoff, tracking);
    return r;
}

BodyPreview::Samples BodyPreview::render(const Request& request)
{
    BodyVoice voice;
    voice.start(sampleRate, 1.0f, request.kind, request.design, BodyNoteContext{seed});
    // The voice has to be run through the skipped samples, since its state advances with each
    // `next`.
    for (int i = 0; i < skipped; ++i)
        voice.next(frequency);
    Samples out{};
    for (auto& sample : out)
    {
        const float s = voice.next(frequency);
        // A bad sample is replaced on its own; the loop still fills the whole array.
        sample = std::isfinite(s) ? s : 0.0f;
    }
    return out;
}

BodyFilterPlot::Response BodyPreview::filterCurve(float cutoffHz, float resonance)
{
    const double fc = std::isfinite(cutoffHz) ? static_cast<double>(cutoffHz) : 20.0;
    const double q = std::isfinite(resonance) ? static_cast<double>(resonance) : 0.5;
    return BodyFilterPlot::idealResponse(fc, q);
}
} // namespace pomwick::ui
