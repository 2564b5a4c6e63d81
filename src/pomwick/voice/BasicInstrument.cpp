#include "pomwick/voice/BasicInstrument.h"

#include "ovk/audio/AccurateExp2.h"
#include "ovk/audio/AccurateTanh.h"
#include "ovk/audio/PhaseRun.h"
#include "pomwick/sources/Source.h"
#include "pomwick/voice/ModulatedCutoff.h"
#include "pomwick/voice/NoteSeed.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace pomwick
{
namespace
{
// How fast an Object layer fades when its sample plays out under a note-off it held back.
constexpr float playedOutFadeMs = 5.0f;

float finiteClamp(float x, float low, float high)
{
    return std::isfinite(x) ? std::clamp(x, low, high) : 0.0f;
}

// The sketch amount a voice uses: the amount while the sketch has points, or while the pad plays.
float amountFor(const Sketch& sketch, const GestureParameters& g, float amount)
{
    if (sketch.count > 0)
        return amount;
    return gestureInUse(g) && g.gestureInput ? amount : 0.0f;
}

// The sketch's own tone movement for a performed height y (0 at the middle).
float sketchTone(const GestureParameters& g, float amount, float y)
{
    if (amount == 0.0f || g.gestureAssignment == 2)
        return 0.0f;
    return (0.5f - y) * 2.0f * amount * (g.gestureAssignment > 0 ? g.gestureDepth : 1.0f);
}

constexpr float tailOf(const Controls& c)
{
    return c.tail;
}
} // namespace

template<typename Body, typename Amplitude>
BasicInstrument<Body, Amplitude>::BasicInstrument()
{
    for (Voice& v : voices)
        clearVoice(v);
}

template<typename Body, typename Amplitude>
int BasicInstrument<Body, Amplitude>::NoteStack::mostRecent(bool withSustained) const
{
    int best = -1;
    std::uint64_t bestOrder = 0;
    for (int n = 0; n < 128; ++n)
    {
        const StackEntry& e = entries[static_cast<std::size_t>(n)];
        if (e.count == 0 && !(withSustained && e.sustained))
            continue;
        if (best < 0 || e.order > bestOrder)
        {
            best = n;
            bestOrder = e.order;
        }
    }
    return best;
}

template<typename Body, typename Amplitude>
typename BasicInstrument<Body, Amplitude>::NoteStack&
BasicInstrument<Body, Amplitude>::stackFor(NoteOrigin origin, int channel)
{
    const int o = std::clamp(static_cast<int>(origin), 0, 2);
    return stacks[static_cast<std::size_t>(o + 3 * channel)];
}

template<typename Body, typename Amplitude>
void BasicInstrument<Body, Amplitude>::prepare(double sampleRate)
{
    rate = std::isfinite(sampleRate) && sampleRate >= 8000.0 && sampleRate <= 384000.0 ? sampleRate : 48000.0;
    smoothing = static_cast<float>(1.0 - std::exp(-1.0 / (0.005 * rate)));
    rampLength = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(0.005 * rate)));
    for (Voice& v : voices)
        clearVoice(v);
    controllers.fill(ControllerChannel{});
    wheelPhase = 0.0;
    for (LfoClock& c : sharedClocks)
        c.reset();
    pad.prepare(rampLength);
    stacks.fill(NoteStack{});
    mode = 0;
    sustainPedal.fill(false);
    bends.fill(0.0f);
    primed = false;
    frame = InstrumentFrame{};
}

template<typename Body, typename Amplitude>
void BasicInstrument<Body, Amplitude>::clearVoice(Voice& v)
{
    v = Voice{};
    v.blendRamp.setLength(rampLength);
    v.objectDepthRamp.setLength(rampLength);
    v.routes.prepare(rampLength);
    v.modulation.prepare(rate, rampLength);
    v.controller.prepare(rate, rampLength);
}

template<typename Body, typename Amplitude>
void BasicInstrument<Body, Amplitude>::setPatch(const Patch* next)
{
    const Patch* old = patch;
    if (next != nullptr && live(next) && old == nullptr)
    {
        patch = next;
        return;
    }
    if (next != nullptr && live(next) && live(old) && old->bodyKind == next->bodyKind)
    {
        // Sounding notes of a live sound follow the new one at once.
        for (Voice& v : voices)
        {
            if (!v.active || v.released || !live(v.patch))
                continue;
            if (v.patch->source != next->source)
            {
                v.object.changeSource();
                v.preparedPatch = nullptr;
            }
            v.patch = next;
        }
        patch = next;
        return;
    }
    if (old != nullptr && next != nullptr)
    {
        const bool continues = old->source == next->source && old->bodyKind == next->bodyKind &&
                               old->waveLayer == next->waveLayer &&
                               (!next->waveLayer || old->sketchBendsNotes == next->sketchBendsNotes);
        if (!continues)
            releaseAll(12.0f);
    }
    patch = next;
}

template<typename Body, typename Amplitude>
bool BasicInstrument<Body, Amplitude>::references(const Patch* p) const
{
    if (p == nullptr)
        return false;
    if (p == patch)
        return true;
    return std::any_of(voices.begin(), voices.end(),
                       [p](const Voice& v) { return v.active && (v.patch == p || v.preparedPatch == p); });
}

template<typename Body, typename Amplitude>
float BasicInstrument<Body, Amplitude>::modWheel(int channel) const
{
    return controllers[static_cast<std::size_t>(std::clamp(channel, 0, channelCount - 1))].wheel;
}

template<typename Body, typename Amplitude>
void BasicInstrument<Body, Amplitude>::release(Voice& v, float milliseconds, bool fast)
{
    if (!v.active || (!fast && v.released))
        return;
    v.released = true;
    v.held = false;
    v.utility.release(milliseconds, fast);
    v.modulation.release(milliseconds, fast);
    if (fast)
        v.controller.freezeExpressionGain();
    v.amplitude.fadeSharedGate(milliseconds);
    v.amplitude.wave().release(milliseconds, fast);
    v.amplitude.object().release(milliseconds, fast);
}

template<typename Body, typename Amplitude>
void BasicInstrument<Body, Amplitude>::releaseAll(float milliseconds)
{
    for (Voice& v : voices)
        release(v, milliseconds, true);
}

template<typename Body, typename Amplitude>
void BasicInstrument<Body, Amplitude>::syncNoteMode(const Controls& controls)
{
    if (controls.noteMode == mode)
        return;
    releaseAll(5.0f);
    stacks.fill(NoteStack{});
    mode = controls.noteMode;
}

template<typename Body, typename Amplitude>
typename BasicInstrument<Body, Amplitude>::Voice*
BasicInstrument<Body, Amplitude>::monoVoice(int channel, NoteOrigin origin)
{
    for (Voice& v : voices)
        if (v.active && !v.released && v.channel == channel && v.origin == origin)
            return &v;
    return nullptr;
}

template<typename Body, typename Amplitude>
void BasicInstrument<Body, Amplitude>::retarget(Voice& v, int note, float velocity, const Controls& controls)
{
    v.note = note;
    v.targetVelocity = std::min(velocity, 1.0f);
    v.held = true;
    v.glide.target(note, controls.glideTime, rate);
    v.controller.setPolyphonicPressure(0.0f);
}

template<typename Body, typename Amplitude>
void BasicInstrument<Body, Amplitude>::monoPedalOff(int channel, const Controls& controls)
{
    NoteStack& stack = stackFor(NoteOrigin::midi, channel);
    for (StackEntry& e : stack.entries)
        e.sustained = false;
    Voice* v = monoVoice(channel, NoteOrigin::midi);
    if (v == nullptr)
        return;
    const int remaining = stack.mostRecent(false);
    if (remaining < 0)
    {
        release(*v, tailOf(controls), false);
        return;
    }
    if (remaining == v->note)
        return;
    const float velocity = stack.entries[static_cast<std::size_t>(remaining)].velocity;
    if (mode == 1)
        event({NoteEvent::restrike, remaining, channel, velocity, NoteOrigin::midi}, controls);
    else
        retarget(*v, remaining, velocity, controls);
}

template<typename Body, typename Amplitude>
void BasicInstrument<Body, Amplitude>::startVoice(int note, float velocity, int channel, NoteOrigin origin,
                                                  Voice* oldMono, const Controls& controls)
{
    // The free slot, the voices that count toward the limit and the oldest of them. The voice that
    // a mono retrigger releases is not a candidate for stealing: it fades already.
    Voice* slot = nullptr;
    Voice* oldest = nullptr;
    int counted = 0;
    for (Voice& v : voices)
    {
        if (!v.active)
        {
            if (slot == nullptr)
                slot = &v;
            continue;
        }
        if (v.released)
            continue;
        ++counted;
        if (&v != oldMono && (oldest == nullptr || v.order < oldest->order))
            oldest = &v;
    }
    if (slot == nullptr)
        return;

    Voice& v = *slot;
    clearVoice(v);
    v.active = true;
    v.held = true;
    v.note = note;
    v.channel = channel;
    v.origin = origin;
    v.velocity = v.targetVelocity = std::min(velocity, 1.0f);
    if (oldMono != nullptr)
    {
        v.glide.current = oldMono->glide.current;
        v.glide.target(note, controls.glideTime, rate);
    }
    else
        v.glide.jumpTo(note);
    v.order = startCounter + 1;
    v.patch = patch;
    v.amplitude.start(rate, controls.envelopes);

    const Patch& p = *patch;
    const PreparedFlexBank* flex = controls.sample.sampleFlex ? p.flexBank.get() : nullptr;
    v.object.prepare(rate);
    if (!v.object.configure(controls.sample, *p.source, p.rootNote, controls.kernel, p.activeRegion.get(),
                            flex))
    {
        clearVoice(v);
        return;
    }

    if (oldMono != nullptr && mode == 1)
    {
        release(*oldMono, 5.0f, true);
        --counted;
    }

    // The performed point at the start of the sketch sets the routes at once.
    const GestureParameters& g = controls.gesture;
    const auto [px, py] = point(p.sketch, 0.0, origin == NoteOrigin::cuePlayer);
    const float amount = amountFor(p.sketch, g, std::clamp(controls.sketchAmount, 0.0f, 1.0f));
    const GestureState::Reading reading = pad.current(g);
    const GestureValues values = gestureValues(g, reading.position, reading.mix, px, py, amount);
    const GestureRouteValues routes =
        gestureRoutes(g, values, amount, controls.sketchBodyCutoff, controls.sketchUtilityCutoff,
                      controls.sketchObject ? controls.sketchObjectDepth : 0.0f);
    v.routes.reset(routes);
    v.blendRamp.reset(routes.blend);
    v.objectDepthRamp.reset(routes.objectDepth);
    const float performedY = gestureInUse(g) && amount > 0.0f ? values.y : py;
    const float y = sketchTone(g, amount, performedY);

    const std::uint32_t seed = noteSeed(note, channel);
    UtilityParameters utility = controls.utility;
    utility.utilityCutoff = modulatedCutoff(controls.utility.utilityCutoff,
                                            controls.sketchUtilityCutoff * y + routes.utilityCutoff);
    v.utility.start(rate, v.velocity, utility, {seed});
    v.modulation.start(controls.modulation, seed);
    v.controller.start(controls.controllers, controllers[static_cast<std::size_t>(channel)]);

    const bool holdsPrepared =
        p.activeRegion != nullptr || (controls.sample.sampleFlex && p.flexBank != nullptr);
    v.preparedPatch = holdsPrepared ? &p : nullptr;

    if (counted >= maximumSounding && oldest != nullptr)
        release(*oldest, 8.0f, true);
    ++startCounter;

    if (p.waveLayer)
    {
        const float pressure = controls.controllers.pressureMode == 1
                                   ? v.controller.polyphonicPressure()
                                   : controllers[static_cast<std::size_t>(channel)].pressure;
        const float octaves = pressure * controls.controllers.pressureCutoff + y * controls.sketchBodyCutoff +
                              routes.waveCutoff;
        BodyDesignParameters design = controls.bodyDesign;
        design.bodyCutoff = controls.timbre.cutoffHz(design.bodyCutoff, note, v.velocity, octaves);
        v.wave.start(rate, v.velocity, p.bodyKind, design, {seed});
    }
}

template<typename Body, typename Amplitude>
void BasicInstrument<Body, Amplitude>::notePath(const NoteEvent& e, int note, int channel,
                                                const Controls& controls)
{
    const bool noteOff = e.kind == NoteEvent::noteOff || (e.kind == NoteEvent::noteOn && !(e.value > 0.0f));
    const bool playable = patch != nullptr && patch->source != nullptr;
    const NoteOrigin origin = e.origin;

    if (mode == 0)
    {
        if (noteOff)
        {
            Voice* lowest = nullptr;
            for (Voice& v : voices)
                if (v.active && v.held && v.note == note && v.channel == channel && v.origin == origin &&
                    (lowest == nullptr || v.order < lowest->order))
                    lowest = &v;
            if (lowest == nullptr)
                return;
            lowest->held = false;
            if (origin == NoteOrigin::interface || !sustainPedal[static_cast<std::size_t>(channel)])
                release(*lowest, tailOf(controls), false);
            return;
        }
        if (playable)
            startVoice(note, e.value, channel, origin, nullptr, controls);
        return;
    }

    NoteStack& stack = stackFor(origin, channel);
    StackEntry& entry = stack.entries[static_cast<std::size_t>(note)];
    if (noteOff)
    {
        if (entry.count == 0)
            return;
        --entry.count;
        if (entry.count == 0)
            entry.sustained = origin == NoteOrigin::midi && sustainPedal[static_cast<std::size_t>(channel)];
        Voice* mono = monoVoice(channel, origin);
        const int remaining = stack.mostRecent(true);
        if (mono == nullptr)
            return;
        if (remaining < 0)
        {
            mono->held = false;
            release(*mono, tailOf(controls), false);
            return;
        }
        const StackEntry& next = stack.entries[static_cast<std::size_t>(remaining)];
        if (remaining == mono->note)
            mono->held = next.count != 0;
        else if (mode == 2)
            retarget(*mono, remaining, next.velocity, controls);
        else if (playable)
            startVoice(remaining, next.velocity, channel, origin, mono, controls);
        return;
    }

    if (!playable)
        return;
    if (e.kind != NoteEvent::restrike)
    {
        entry.count = static_cast<std::uint16_t>(std::min(65535, entry.count + 1));
        entry.sustained = false;
        entry.velocity = e.value;
        entry.order = ++stack.counter;
    }
    Voice* mono = monoVoice(channel, origin);
    if (mono != nullptr && mode == 2)
        retarget(*mono, note, e.value, controls);
    else
        startVoice(note, e.value, channel, origin, mono, controls);
}

template<typename Body, typename Amplitude>
void BasicInstrument<Body, Amplitude>::event(NoteEvent e, const Controls& controls)
{
    const int note = std::clamp(e.note, 0, 127);
    const int channel = std::clamp(e.channel, 0, channelCount - 1);
    const auto ch = static_cast<std::size_t>(channel);
    syncNoteMode(controls);
    if (controls.objectLoop)
        for (Voice& v : voices)
            if (v.active)
                v.amplitude.update(controls.envelopes);

    switch (e.kind)
    {
    case NoteEvent::noteOn:
    case NoteEvent::noteOff:
    case NoteEvent::restrike:
        notePath(e, note, channel, controls);
        break;
    case NoteEvent::sustain:
    {
        const bool down = e.value >= 0.5f;
        const bool wasDown = sustainPedal[ch];
        sustainPedal[ch] = down;
        if (wasDown && !down)
        {
            if (mode != 0)
                monoPedalOff(channel, controls);
            else
                for (Voice& v : voices)
                    if (v.active && v.channel == channel && v.origin == NoteOrigin::midi && !v.held)
                        release(v, tailOf(controls), false);
        }
        break;
    }
    case NoteEvent::pitchWheel:
        bends[ch] = 2.0f * finiteClamp(e.value, -1.0f, 1.0f);
        break;
    case NoteEvent::allNotesOff:
        releaseAll(5.0f);
        sustainPedal.fill(false);
        stacks.fill(NoteStack{});
        controllers.fill(ControllerChannel{});
        wheelPhase = 0.0;
        for (Voice& v : voices)
            v.controller.setPolyphonicPressure(0.0f);
        break;
    case NoteEvent::channelPressure:
        controllers[ch].pressure = finiteClamp(e.value, 0.0f, 1.0f);
        break;
    case NoteEvent::polyPressure:
        for (Voice& v : voices)
            if (v.active && v.channel == channel && v.note == note && v.origin == NoteOrigin::midi)
                v.controller.setPolyphonicPressure(finiteClamp(e.value, 0.0f, 1.0f));
        break;
    case NoteEvent::modWheel:
        controllers[ch].wheel = finiteClamp(e.value, 0.0f, 1.0f);
        break;
    case NoteEvent::expression:
        controllers[ch].expression = finiteClamp(e.value, 0.0f, 1.0f);
        break;
    case NoteEvent::resetControllers:
        controllers[ch] = ControllerChannel{};
        sustainPedal[ch] = false;
        bends[ch] = 0.0f;
        if (mode != 0)
            monoPedalOff(channel, controls);
        for (Voice& v : voices)
        {
            if (!v.active || v.channel != channel)
                continue;
            v.controller.setPolyphonicPressure(0.0f);
            if (v.origin == NoteOrigin::midi && !v.held)
                release(v, tailOf(controls), false);
        }
        break;
    default:
        break;
    }
}

template<typename Body, typename Amplitude>
std::pair<float, float> BasicInstrument<Body, Amplitude>::point(const Sketch& sketch, double phase,
                                                                bool noDoubleSpeed)
{
    if (sketch.count == 0)
        return {static_cast<float>(phase), 0.5f};
    double u = sketch.reverse ? 1.0 - phase : phase;
    if (sketch.doubleSpeed && !noDoubleSpeed)
    {
        const double twice = 2.0 * u;
        u = twice - std::trunc(twice);
    }
    const int last = sketch.count - 1; // a published sketch holds at most its capacity
    const double s = static_cast<double>(last) * std::clamp(u, 0.0, 1.0);
    const int i = static_cast<int>(s);
    const int j = std::min(i + 1, last);
    const auto t = static_cast<float>(s - static_cast<double>(i));
    const Sketch::Point& a = sketch.points[static_cast<std::size_t>(i)];
    const Sketch::Point& b = sketch.points[static_cast<std::size_t>(j)];
    float x = 0.0f, y = 0.0f;
    if (b.strokeStart)
    {
        // No line across a pen lift: the reading jumps halfway between the two points.
        x = t < 0.5f ? a.x : b.x;
        y = t < 0.5f ? a.y : b.y;
    }
    else
    {
        x = a.x + (b.x - a.x) * t;
        y = a.y + (b.y - a.y) * t;
    }
    if (sketch.jitter)
    {
        // 32 steps a cycle from the plain phase, so every voice and every cycle of the sketch
        // shakes the same way.
        std::uint32_t h = (static_cast<std::uint32_t>(std::trunc(32.0 * phase)) + 1u) * 0x9E3779B1u;
        h ^= sketch.seed;
        h ^= h << 13;
        h ^= h >> 17;
        h ^= h << 5;
        const float r = static_cast<float>(h & 0xFFFFu) / 65535.0f;
        x = std::clamp(x + (r - 0.5f) * 0.25f, 0.0f, 1.0f);
    }
    return {x, y};
}

template<typename Body, typename Amplitude>
void BasicInstrument<Body, Amplitude>::render(float* left, float* right, int count, const Controls& controls,
                                              Timing timing)
{
    if (!(std::isfinite(timing.bpm) && timing.bpm >= 20.0 && timing.bpm <= 400.0))
        timing.bpm = 120.0;
    if (!std::isfinite(timing.ppq) || std::abs(timing.ppq) > Timing::ppqLimit)
        timing.hasPpq = false;
    if (timing.samples < -Timing::sampleLimit || timing.samples > Timing::sampleLimit)
        timing.hasSamples = false;
    frame = InstrumentFrame{};

    if (!primed)
    {
        smoothedBalance = std::clamp(controls.balance, 0.0f, 1.0f);
        smoothedSketchAmount = std::clamp(controls.sketchAmount, 0.0f, 1.0f);
        smoothedObjectDepth =
            controls.sketchObject ? std::clamp(controls.sketchObjectDepth, 0.0f, 1.0f) : 0.0f;
        smoothedPitchDepth = controls.sketchPitch ? std::clamp(controls.sketchPitchDepth, 0.0f, 12.0f) : 0.0f;
        primed = true;
    }

    // The block's settings for every sounding voice.
    const BodyDesignParameters& design = controls.bodyDesign;
    const float pitchOffset = design.bodyOctave * 12.0f + design.bodyFine / 100.0f;
    for (Voice& v : voices)
    {
        if (!v.active)
            continue;
        v.wave.setDesign(design);
        v.wave.setPitchOffsetTarget(pitchOffset);
        v.wave.setLevelTarget(design.bodyLevel);
        v.wave.setPulseWidthTarget(design.bodyPulseWidth);
        v.appliedWaveOctaves = 0.0f;
        v.appliedPulseWidth = 0.0f;
    }
    for (Voice& v : voices)
        if (v.active)
            v.amplitude.update(controls.envelopes);
    syncNoteMode(controls);
    for (Voice& v : voices)
    {
        if (!v.active)
            continue;
        v.utility.update(controls.utility);
        v.appliedUtilityOctaves = 0.0f;
        v.modulation.envelopeParameters(controls.modulation.modEnv);
    }

    if (count > 0)
        renderVoices(left, right, count, controls, timing);

    std::uint64_t starts = startCounter;
    frame.starts = starts;
    for (const Voice& v : voices)
    {
        if (!v.active)
            continue;
        ++frame.voices;
        if (v.held)
            ++frame.held;
        const auto n = static_cast<std::uint32_t>(std::clamp(v.note, 0, 127));
        frame.notes[n / 32] |= 1u << (n % 32);
        if (v.patch != patch)
            frame.outgoing = true;
    }
}

template<typename Body, typename Amplitude>
void BasicInstrument<Body, Amplitude>::renderVoices(float* left, float* right, int count,
                                                    const Controls& controls, const Timing& timing)
{
    const float balanceTarget = std::clamp(controls.balance, 0.0f, 1.0f);
    const float amountTarget = std::clamp(controls.sketchAmount, 0.0f, 1.0f);
    const float objectDepthTarget =
        controls.sketchObject ? std::clamp(controls.sketchObjectDepth, 0.0f, 1.0f) : 0.0f;
    const float pitchDepthTarget =
        controls.sketchPitch ? std::clamp(controls.sketchPitchDepth, 0.0f, 12.0f) : 0.0f;
    const double cycleLength =
        std::max(1.0, rate * 60.0 / timing.bpm * std::clamp(static_cast<double>(controls.pace), 2.0, 16.0));
    const double phaseStep = 1.0 / cycleLength;
    const double vibratoStep =
        std::clamp(static_cast<double>(controls.controllers.wheelRate), 0.1, 12.0) / rate;
    const auto declickLength = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::trunc(0.005 * rate)));
    const float output = std::clamp(controls.output, 0.0f, 1.0f);
    const GestureParameters& g = controls.gesture;
    const bool xy = gestureInUse(g);
    const BodyDesignParameters& design = controls.bodyDesign;
    const float keyTracking = finiteClamp(controls.timbre.bodyKeyTracking, -1.0f, 1.0f);
    const float velocityCutoff = finiteClamp(controls.timbre.bodyVelocityCutoff, 0.0f, 5.0f);
    const float objectDepthRoute = controls.sketchObject ? controls.sketchObjectDepth : 0.0f;

    LfoParameters lfo1 = controls.modulation.lfo1;
    LfoParameters lfo2 = controls.modulation.lfo2;
    lfo1.on = lfo1.on && lfo1.mode != 0;
    lfo2.on = lfo2.on && lfo2.mode != 0;
    // The clocks' steps hold for the whole call: worked out here, not per sample and voice.
    const LfoClock::Step step1 = LfoClock::stepOf(lfo1, rate, timing);
    const LfoClock::Step step2 = LfoClock::stepOf(lfo2, rate, timing);
    std::array<ModulationVoice::Clocks, voiceCount> ownClocks;
    for (std::size_t i = 0; i < voices.size(); ++i)
        if (voices[i].active)
            ownClocks[i] = voices[i].modulation.clocksFor(controls.modulation, timing);

    // Controllers change between render calls only: a voice whose controller ramps stand still
    // takes its controller values once per call (about 5 % of a held note's cost).
    std::array<bool, voiceCount> steadyController{};
    std::array<ControllerValues, voiceCount> heldController{};
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        Voice& v = voices[i];
        const ControllerChannel& channel = controllers[static_cast<std::size_t>(v.channel)];
        if (v.active && v.controller.steady(controls.controllers, channel))
        {
            steadyController[i] = true;
            heldController[i] = v.controller.nextSteady(controls.controllers, channel, count);
        }
    }
    // With the pad out of use and both axes at full depth every route is exactly 0, so a voice whose
    // routes have settled skips the routing (about 6 % of a held note's cost).
    const bool noRoutes = !xy && g.gestureXDepth == 1.0f && g.gestureYDepth == 1.0f;
    const auto atZero = [](const ovk::audio::LinearRamp& ramp)
    { return !ramp.moving() && ramp.target() == 0.0f; };

    // No voice sounds now, so none will in this call (notes start between calls): the clocks and
    // smoothers still move, and the silence is written as is (no notes costs next to nothing).
    const bool anyVoice = std::any_of(voices.begin(), voices.end(), [](const Voice& v) { return v.active; });

    float peak = 0.0f;
    const auto snap = [](float& value, float target, float k, bool snaps)
    {
        value += (target - value) * k;
        if (snaps && std::abs(target - value) < 1e-6f)
            value = target;
    };

    if (!anyVoice)
    {
        // What the loop below does with no voice, in runs: the smoothers until they stand still (a
        // step that changes none of them changes none later), the pad until it has settled, the
        // clocks a run at a time. Nothing reads the LFO values or the pad while no voice sounds.
        const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
        for (int s = 0; s < count; ++s)
        {
            const std::array<std::uint32_t, 4> before{bits(smoothedBalance), bits(smoothedObjectDepth),
                                                      bits(smoothedPitchDepth), bits(smoothedSketchAmount)};
            snap(smoothedBalance, balanceTarget, smoothing, false);
            snap(smoothedObjectDepth, objectDepthTarget, smoothing, true);
            snap(smoothedPitchDepth, pitchDepthTarget, smoothing, true);
            snap(smoothedSketchAmount, amountTarget, smoothing, true);
            if (before == std::array<std::uint32_t, 4>{bits(smoothedBalance), bits(smoothedObjectDepth),
                                                       bits(smoothedPitchDepth), bits(smoothedSketchAmount)})
                break;
        }
        sharedClocks[0].advance(step1, count);
        sharedClocks[1].advance(step2, count);
        pad.advance(g, count);
        ovk::audio::advancePhase(wheelPhase, vibratoStep, count);
        std::fill(left, left + count, 0.0f); // the output shape of a zero sum
        std::fill(right, right + count, 0.0f);
        frame.peak = 0.0f;
        return;
    }

    // The last values each voice published in this call; the frame takes those of the newest voice
    // that published, which is what a pass over every voice at every sample leaves there.
    struct Published
    {
        bool any = false;
        bool lastSample = false;
        float playhead = 0.0f;
        ObjectVoice::Progress progress;
        float pointY = 0.5f;
        double pitch = 0.0;
        ModulationValues m;
        ControllerValues q;
    };
    std::array<Published, voiceCount> published{};

    // One voice through `n` samples of the run starting at sample `start` of the call; it adds what
    // it sounds to the run's sums after the voices before it, so every sample's sum is taken in
    // voice order as before. Rendering a voice through a run, rather than every voice sample by
    // sample, keeps its state and the call's constants in registers (the voice loop's share of a
    // held note's cost).
    // 2^(semitones / 12) of the pitch modulation both layers follow, worked out when it moves.
    const auto layersFactor = [](Voice& v, float semitones)
    {
        if (semitones != v.layersPitch)
        {
            v.layersPitch = semitones;
            v.layersFactor = ovk::audio::AccurateExp2::of(static_cast<double>(semitones) / 12.0);
        }
        return v.layersFactor;
    };

    // A sample's settings once its modulation, controllers, routes and sketch point are applied:
    // what the Object read, the Wave and the mix take.
    struct Settings
    {
        ObjectVoice::Mode objectMode = ObjectVoice::Mode::plain;
        float beta = 1.0f;
        bool isLive = false;
        float objectLevel = 1.0f;
        double waveHz = 440.0;
        float waveLevel = 1.0f;
        float expression = 1.0f;
        float utilityLevel = 1.0f;
        float pointY = 0.5f;
    };
    // What a sample adds to its modulation: the key, velocity and pressure tracking, the wheel's
    // vibrato, the sketch's tone and the pad's routes. A voice that holds through a run adds those of
    // its first sample to each sample's modulation, in the same order, so the sums are the same.
    struct Offsets
    {
        float timbre = 0.0f;
        float vibrato = 0.0f;
        float waveTone = 0.0f;
        float utilityTone = 0.0f;
        GestureRouteValues routes{};
    };
    // Adds `o` to `m`; gives the pitch both layers follow (the routes' Wave pitch comes after it).
    const auto offset = [](ModulationValues& m, const Offsets& o)
    {
        m.waveCutoff += o.timbre;
        m.pitch += o.vibrato;
        // The routes' pitch and the wheel's vibrato move both layers; the pad's Wave and Object
        // pitch destinations, added below, move one each.
        const float layersPitch = m.pitch;
        m.waveCutoff += o.waveTone;
        m.utilityCutoff += o.utilityTone;
        m.waveCutoff += o.routes.waveCutoff;
        m.utilityCutoff += o.routes.utilityCutoff;
        m.pitch += o.routes.wavePitch;
        if (o.routes.utilityLevel != 0.0f)
            m.utilityLevel *= std::clamp(1.0f + o.routes.utilityLevel, 0.0f, 2.0f);
        return layersPitch;
    };
    // The Object's pitch apart from the modulation, in semitones: the keys and bends, the sketch's
    // bend and the pad's Object pitch.
    struct ObjectPitch
    {
        double played = 0.0;
        double bent = 0.0;
        double shifted = 0.0;
    };
    // The run's smoothers stand still through it (set for each run below).
    bool smoothersHold = false;

    // Flattened: the sound of a sample and the amplitudes are inlined into each loop below, as they
    // were before the loops grew (about 5 % of a held voice with the opening sound).
    const auto renderVoice = [&](std::size_t slot, int start, int n) __attribute__((flatten))
    {
        Voice& v = voices[slot];
        const auto& own = ownClocks[slot];
        Published& pub = published[slot];
        const bool steady = steadyController[slot];
        const ControllerChannel& channel = controllers[static_cast<std::size_t>(v.channel)];
        const float channelBend = bends[static_cast<std::size_t>(v.channel)];
        // Key and velocity tracking are fixed for the call; pressure comes on top in this order.
        const float tracking = keyTracking * static_cast<float>(std::clamp(v.note, 0, 127) - 60) / 12.0f +
                               velocityCutoff * (std::clamp(v.targetVelocity, 0.0f, 1.0f) - 1.0f);
        // Skipped routing changes nothing, so once idle a voice stays idle for the call.
        bool routesIdle = false;
        // Modulation with nothing to add gives the default values all through the run, and the
        // LFOs and envelope of its last sample for the frame (about 8 % of a held note's cost with
        // the opening sound).
        const bool quietModulation = v.modulation.quiet(own);
        const ModulationValues quiet =
            quietModulation ? v.modulation.nextQuiet(controls.modulation, own,
                                                     run.lfo[static_cast<std::size_t>(n - 1)], timing, n)
                            : ModulationValues{};

        ObjectVoice::Playback playback;
        playback.grainMs = controls.texture;
        playback.replan = false;
        playback.loop = controls.objectLoop;
        playback.loopStart = controls.objectLoopStart;
        playback.loopEnd = controls.objectLoopEnd;
        playback.seam = controls.objectLoopSeam;
        playback.softSeam = controls.objectLoopSoft;

        // The modulation depends on nothing else of the voice, so it is worked out for the whole run
        // first: in a loop of its own its samples overlap, where in the loop below each waited on
        // the one before (about 10 % of a voice with every route on). A voice that ends within the
        // run has its modulation taken further than it plays, which nothing reads: a new note
        // starts it afresh.
        if (!quietModulation)
            v.modulation.nextRun(controls.modulation, own, run.lfo.data(), timing, run.modulation.data(), n);

        // What a sample sounds once its settings and Object read are known: the Object layer's ends,
        // the Wave, the mix, the sums and the sketch's phase. False when the voice has ended at it.
        // `utilityOn` is whether the Utility ran before this sample; `wave()` and `utility()` give the
        // sample of each layer (asked for only when it sounds, after the Object's ends).
        const auto mix = [&](const Patch& p, const typename Amplitude::Factors& amp, const Settings& set,
                             ObjectVoice::Output& out, bool utilityOn, const auto& wave, const auto& utility,
                             int i)
        {
            const float objectGain = amp.object * set.objectLevel;
            out.frame.left *= objectGain;
            out.frame.right *= objectGain;
            out.wetLevel *= objectGain;
            out.dryLevel *= objectGain;
            if (out.windowEnded)
                v.amplitude.object().switchOff();
            if (out.finished)
            {
                // The sample has played out: its layer ends, and with it a note-off the layer held.
                if (p.waveLayer)
                    v.amplitude.object().switchOff();
                else if (!utilityOn)
                {
                    v.active = false;
                    return false;
                }
            }
            else if (out.ended)
            {
                // A note-off the Object layer holds for the end of its sample is served in every
                // mode, also while scrubbing or repeating: once the plain read has passed the
                // window's end the sample has played out for this note. The grains may still
                // sound, so the layer fades out over a few milliseconds instead of stopping.
                auto& objectLayer = v.amplitude.object();
                objectLayer.carryOutPendingRelease(playedOutFadeMs);
                if (!p.waveLayer && !objectLayer.holding() && objectLayer.finished() && !utilityOn)
                {
                    v.active = false;
                    return false;
                }
            }

            float signalLeft = out.frame.left, signalRight = out.frame.right;
            if (p.waveLayer)
            {
                const float w = wave() * amp.wave * set.waveLevel;
                const float beta = set.beta;
                if (beta != 0.5f || set.isLive)
                {
                    signalLeft = out.frame.left * 2.0f * beta + w * 2.0f * (1.0f - beta);
                    signalRight = out.frame.right * 2.0f * beta + w * 2.0f * (1.0f - beta);
                }
                else
                {
                    signalLeft = w + out.grainFrame.left * out.wetLevel;
                    signalRight = w + out.grainFrame.right * out.wetLevel;
                }
            }
            if (v.declickSteps > 0)
            {
                const float share =
                    1.0f - static_cast<float>(v.declickSteps) / static_cast<float>(declickLength);
                signalLeft = v.declickHeld[0] + (signalLeft - v.declickHeld[0]) * share;
                signalRight = v.declickHeld[1] + (signalRight - v.declickHeld[1]) * share;
                --v.declickSteps;
            }
            v.lastOutput = {signalLeft, signalRight};

            const float expression = set.expression;
            const double gain = static_cast<double>(amp.common * v.velocity * expression);
            double& sumLeft = run.sumLeft[static_cast<std::size_t>(i)];
            double& sumRight = run.sumRight[static_cast<std::size_t>(i)];
            sumLeft += static_cast<double>(signalLeft) * gain;
            sumRight += static_cast<double>(signalRight) * gain;
            if (utilityOn)
            {
                const float u = utility() * set.utilityLevel * v.velocity * expression;
                sumLeft += static_cast<double>(u);
                sumRight += static_cast<double>(u);
            }

            v.sketchPhase += phaseStep;
            if (v.sketchPhase >= 1.0)
            {
                v.sketchPhase -= 1.0;
                // A new patch with the same source reaches the voice at its cycle boundary.
                if (patch != nullptr && patch != v.patch && patch->source == p.source)
                {
                    v.patch = patch;
                    v.declickHeld = v.lastOutput;
                    v.declickSteps = declickLength;
                }
            }

            pub.any = true;
            pub.playhead = static_cast<float>(v.sketchPhase);
            pub.progress = out.progress;
            pub.pointY = set.pointY;
            return true;
        };
        // A sample with every layer read in turn.
        const auto sound = [&](const Patch& p, const Source& source, const typename Amplitude::Factors& amp,
                               const Settings& set, int i)
        {
            ObjectVoice::Output out = v.object.next(source, playback, set.objectMode);
            return mix(
                p, amp, set, out, v.utility.active(), [&] { return v.wave.next(set.waveHz); },
                [&] { return v.utility.next(); }, i);
        };
        const auto publishLast = [&](double pitch, const ModulationValues& m, const ControllerValues& q)
        {
            pub.lastSample = true;
            pub.pitch = pitch;
            pub.m = m;
            if (quietModulation)
            {
                pub.m.lfo1 = quiet.lfo1;
                pub.m.lfo2 = quiet.lfo2;
                pub.m.envelope = quiet.envelope;
            }
            pub.q = q;
        };

        // A voice whose settings cannot move through the rest of the run but for its modulation
        // (controllers steady, smoothers still) takes the rest from its first sample.
        const bool mayHold = n > 1 && steady && smoothersHold;
        bool holds = false;
        Settings held;
        double firstPitch = 0.0;
        ModulationValues firstModulation;
        ControllerValues firstController;
        Offsets firstOffsets;
        ObjectPitch firstObjectPitch;

        // The Wave and Utility settings follow the modulation; rewriting them with what they hold is
        // skipped, each on its own: a pulse width moving every sample leaves the filter's target
        // alone. The pitch offset and level targets were set for the block; only these move.
        const auto followWave = [&](const ModulationValues& m)
        {
            if (m.waveCutoff != v.appliedWaveOctaves)
            {
                v.wave.modulateFilter(design, m.waveCutoff);
                v.appliedWaveOctaves = m.waveCutoff;
            }
            if (m.pulseWidth != v.appliedPulseWidth)
            {
                v.wave.setPulseWidthTarget(std::clamp(design.bodyPulseWidth + m.pulseWidth, 5.0f, 95.0f));
                v.appliedPulseWidth = m.pulseWidth;
            }
        };
        // The rest of the Utility settings were taken for the block: only the cutoff moves.
        const auto followUtility = [&](const ModulationValues& m)
        {
            if (m.utilityCutoff != v.appliedUtilityOctaves)
            {
                v.utility.modulateFilter(controls.utility, m.utilityCutoff);
                v.appliedUtilityOctaves = m.utilityCutoff;
            }
        };
        const auto follow = [&](const ModulationValues& m)
        {
            followWave(m);
            followUtility(m);
        };
        // The Object read's pitch ratios from its pitch and the power of the modulation both layers
        // follow. The rest of the pitch moves with the keys, so its powers are kept until it moves.
        const auto ratios = [&](const Patch& p, const ObjectPitch& o, float layersPitch, double modulation)
        {
            double ratio = 1.0, plainRatio = 1.0;
            if (!p.fixedPitch || layersPitch != 0.0f)
            {
                if (o.played != v.objectExponent || o.bent != v.objectBend || o.shifted != v.objectShift)
                {
                    v.objectExponent = o.played;
                    v.objectBend = o.bent;
                    v.objectShift = o.shifted;
                    v.plainRatio = ovk::audio::AccurateExp2::of(o.played / 12.0);
                    v.ratio = o.bent == 0.0 ? v.plainRatio
                                            : ovk::audio::AccurateExp2::of((o.played + o.bent) / 12.0);
                    if (o.shifted != 0.0)
                    {
                        const double shift = ovk::audio::AccurateExp2::of(o.shifted / 12.0);
                        v.ratio *= shift;
                        v.plainRatio *= shift;
                    }
                }
                ratio = v.ratio * modulation;
                plainRatio = v.plainRatio * modulation;
            }
            playback.ratio = ratio;
            playback.plainRatio = plainRatio;
        };

        // After its first sample a voice holds its settings through the run when nothing they come
        // from can move: no glide, the velocity at its target, the routes idle, no sketch (its point
        // is {phase, 0.5}, and only a scrub reads the phase) and no patch that could reach the voice
        // at a cycle boundary. A declick runs on in `sound`.
        const auto settled = [&](const Patch& p)
        {
            const bool velocityStill = v.velocity + (v.targetVelocity - v.velocity) * smoothing == v.velocity;
            const bool mayAdopt = patch != nullptr && patch != v.patch && patch->source == p.source;
            return routesIdle && p.sketch.count == 0 && v.patch == &p && v.glide.stepsLeft == 0 &&
                   velocityStill && !mayAdopt;
        };

        int i = 0;
        for (; i < n; ++i)
        {
            const int s = start + i;
            const bool lastSample = s == count - 1;
            const Patch& p = *v.patch;
            const Source& source = *p.source;
            if (source.left.size() < 2)
            {
                v.active = false;
                return;
            }
            const typename Amplitude::Factors amp = v.amplitude.next();
            if (v.amplitude.finished() && !v.utility.active())
            {
                v.active = false;
                return;
            }
            const double pitch = v.glide.next();
            v.velocity += (v.targetVelocity - v.velocity) * smoothing;

            const float sketchAmount = run.amount[static_cast<std::size_t>(i)];
            const Sketch& sketch = p.sketch;
            const auto [px, py] = point(sketch, v.sketchPhase, v.origin == NoteOrigin::cuePlayer);
            const float a = amountFor(sketch, g, sketchAmount);
            GestureValues values{px, py, 0.0f, 0.0f};
            GestureRouteValues r{};
            if (!routesIdle)
                routesIdle =
                    noRoutes && v.routes.settled() && atZero(v.blendRamp) && atZero(v.objectDepthRamp);
            if (!routesIdle)
            {
                const GestureState::Reading& reading = run.pad[static_cast<std::size_t>(i)];
                values = gestureValues(g, reading.position, reading.mix, px, py, a);
                const GestureRouteValues routeTargets = gestureRoutes(
                    g, values, a, controls.sketchBodyCutoff, controls.sketchUtilityCutoff, objectDepthRoute);
                r = v.routes.next(routeTargets);
                v.blendRamp.follow(routeTargets.blend);
                v.objectDepthRamp.follow(routeTargets.objectDepth);
            }
            float fx = xy && a > 0.0f ? values.x : px;
            float fy = xy && a > 0.0f ? values.y : py;

            ModulationValues m =
                quietModulation ? ModulationValues{} : run.modulation[static_cast<std::size_t>(i)];
            const ControllerValues q = steady ? heldController[slot]
                                              : v.controller.next(controls.controllers, channel,
                                                                  run.vibrato[static_cast<std::size_t>(i)]);
            const float timbre = tracking + (std::isfinite(q.pressureCutoff) ? q.pressureCutoff : 0.0f);
            const float tone = sketchTone(g, a, fy);
            const Offsets offsets{std::isfinite(timbre) ? timbre : 0.0f, q.vibrato,
                                  controls.sketchBodyCutoff * tone, controls.sketchUtilityCutoff * tone, r};
            const float layersPitch = offset(m, offsets);
            fx = std::clamp(fx + r.position, 0.0f, 1.0f);
            fy = std::clamp(fy + r.tone, 0.0f, 1.0f);
            follow(m);

            const float d =
                g.gestureAssignment == 1
                    ? std::clamp(v.objectDepthRamp.value(), 0.0f, 1.0f)
                    : std::clamp(run.objectDepth[static_cast<std::size_t>(i)] * a + v.objectDepthRamp.value(),
                                 0.0f, 1.0f);
            const bool isLive = live(&p);
            const float sketchBend = isLive ? 0.0f : d * (0.5f - fy) * 24.0f;
            // A fixed-pitch object keeps its recorded pitch against the keys and the bends, not
            // against the modulation.
            const ObjectPitch objectPitch{
                p.fixedPitch ? 0.0 : static_cast<double>(channelBend) + pitch - p.rootNote,
                p.fixedPitch ? 0.0 : static_cast<double>(sketchBend),
                p.fixedPitch ? 0.0 : static_cast<double>(r.objectPitch)};
            // One power of the modulation serves both layers (one 2^x a sample instead of two,
            // within a few units in the last place of the single power).
            const double factor = layersFactor(v, layersPitch);
            ratios(p, objectPitch, layersPitch, factor);
            playback.scrubPosition = fx;
            playback.scrubTone = fy;
            playback.scrubMix = d;
            playback.scrub = sketch.count > 0 || (xy && g.gestureInput && a > 0.0f);
            playback.reverse = sketch.reverse;
            playback.repeat = sketch.doubleSpeed;

            Settings set;
            set.objectMode = !p.waveLayer ? ObjectVoice::Mode::plain
                             : isLive     ? ObjectVoice::Mode::layered
                                          : ObjectVoice::Mode::accent;
            const float balance = run.balance[static_cast<std::size_t>(i)];
            set.beta = p.waveLayer ? std::clamp(balance + v.blendRamp.value(), 0.0f, 1.0f) : 1.0f;
            set.isLive = isLive;
            // At a balance of 0 the mix below gives the Object layer no share.
            playback.silent = set.beta == 0.0f;
            set.objectLevel = m.objectLevel != 1.0f ? m.objectLevel : 1.0f;
            if (p.waveLayer)
            {
                double notePitch = 0.0;
                if (isLive)
                    notePitch = pitch + static_cast<double>(channelBend) +
                                static_cast<double>((0.5f - fy) * 2.0f *
                                                    run.pitchDepth[static_cast<std::size_t>(i)] * a);
                else if (p.fixedPitch)
                    notePitch = p.rootNote;
                else
                    notePitch = pitch + static_cast<double>(channelBend + sketchBend);
                // The pad's Wave pitch comes on top of what the routes and the wheel give both layers.
                const double exponent = static_cast<double>(r.wavePitch) + notePitch - 69.0;
                if (exponent != v.waveExponent)
                {
                    v.waveExponent = exponent;
                    v.frequency = 440.0 * ovk::audio::AccurateExp2::of(exponent / 12.0);
                }
                set.waveHz = v.frequency * factor;
            }
            set.waveLevel = m.waveLevel != 1.0f ? m.waveLevel : 1.0f;
            set.expression = q.expressionGain != 1.0f ? q.expressionGain : 1.0f;
            set.utilityLevel = m.utilityLevel != 1.0f ? m.utilityLevel : 1.0f;
            set.pointY = d > 0.0f ? fy : 0.5f;

            if (!sound(p, source, amp, set, i))
                return;
            if (lastSample)
                publishLast(pitch, m, q);

            if (i == 0 && mayHold && settled(p))
            {
                holds = true;
                held = set;
                firstPitch = pitch;
                firstModulation = m;
                firstController = q;
                firstOffsets = offsets;
                firstObjectPitch = objectPitch;
                ++i;
                break;
            }
        }
        if (!holds)
            return;

        // The rest of the run with the first sample's settings: only the amplitudes, the reads, the
        // Wave, the Utility and the sketch's phase move (about a third of a held note's cost with
        // the opening sound).
        const Patch& p = *v.patch;
        const Source& source = *p.source;
        if (!quietModulation)
        {
            // Moving modulation with the first sample's offsets, and nothing else of the settings
            // worked out again (about a tenth of a voice's cost with every layer and route on). The
            // powers of its pitch come first, in a loop of their own where they overlap; in the loop
            // below each waited on the sample before.
            // A function of its own, flattened too, so the voice's other loops keep their size.
            const auto rest = [&](int first) __attribute__((noinline, flatten))
            {
                std::array<float, runLength> pitches;
                std::array<double, runLength> factors;
                for (int k = first; k < n; ++k)
                {
                    const auto at = static_cast<std::size_t>(k);
                    pitches[at] = offset(run.modulation[at], firstOffsets);
                }
                // Every sample's power, four at a time (the same values as one at a time; a pitch that
                // stands gives the same power again): about 3 % of a voice with every layer on.
                const auto from = static_cast<std::size_t>(first);
                ovk::audio::AccurateExp2::ofSemitones(pitches.data() + from, factors.data() + from,
                                                      n - first);
                v.layersPitch = pitches[static_cast<std::size_t>(n - 1)];
                v.layersFactor = factors[static_cast<std::size_t>(n - 1)];
                // The Utility through the rest of the run in one call, ahead of the other layers: its
                // sound depends on nothing they or the amplitudes change, and it stops by itself when
                // its envelope ends (about 2 % of a voice with every layer on). It ran before each
                // sample below `utilityOn`, and before none from there.
                std::array<float, runLength> utilityCutoffs;
                for (int k = first; k < n; ++k)
                {
                    const auto at = static_cast<std::size_t>(k);
                    utilityCutoffs[at] = run.modulation[at].utilityCutoff;
                }
                const int utilityOn =
                    first + v.utility.nextRun(controls.utility, utilityCutoffs.data() + from,
                                              v.appliedUtilityOctaves, run.utilities.data() + from,
                                              n - first);
                for (int j = first; j < n; ++j)
                {
                    const auto at = static_cast<std::size_t>(j);
                    const typename Amplitude::Factors amp = v.amplitude.next();
                    if (v.amplitude.finished() && j >= utilityOn)
                    {
                        v.active = false;
                        return;
                    }
                    const ModulationValues& m = run.modulation[at];
                    followWave(m);
                    ratios(p, firstObjectPitch, pitches[at], factors[at]);
                    playback.scrubPosition = std::clamp(static_cast<float>(v.sketchPhase), 0.0f, 1.0f);
                    Settings set = held;
                    set.objectLevel = m.objectLevel != 1.0f ? m.objectLevel : 1.0f;
                    set.waveLevel = m.waveLevel != 1.0f ? m.waveLevel : 1.0f;
                    set.utilityLevel = m.utilityLevel != 1.0f ? m.utilityLevel : 1.0f;
                    // A tracking object's plain ratios, `ratios`' products, known to the run's end: the
                    // Object layer reads its plain read that far ahead.
                    const ObjectVoice::RatiosAhead ahead =
                        p.fixedPitch ? ObjectVoice::noRatiosAhead
                                     : ObjectVoice::RatiosAhead{v.plainRatio, factors.data() + at, n - j};
                    ObjectVoice::Output out = v.object.next(source, playback, set.objectMode, ahead);
                    if (p.waveLayer)
                        set.waveHz = v.frequency * factors[at];
                    if (!mix(
                            p, amp, set, out, j < utilityOn, [&] { return v.wave.next(set.waveHz); },
                            [&] { return run.utilities[at]; }, j))
                        return;
                    if (start + j == count - 1)
                        publishLast(firstPitch, m, firstController);
                }
            };
            rest(i);
            return;
        }
        for (; i < n; ++i)
        {
            const typename Amplitude::Factors amp = v.amplitude.next();
            if (v.amplitude.finished() && !v.utility.active())
            {
                v.active = false;
                return;
            }
            playback.scrubPosition = std::clamp(static_cast<float>(v.sketchPhase), 0.0f, 1.0f);
            if (!sound(p, source, amp, held, i))
                return;
            if (start + i == count - 1)
                publishLast(firstPitch, firstModulation, firstController);
        }
    };

    for (int start = 0; start < count; start += runLength)
    {
        const int n = std::min(runLength, count - start);
        // What every voice reads of these samples: the smoothers, the shared clocks, the pad and
        // the vibrato phase, taken in sample order as before.
        for (int i = 0; i < n; ++i)
        {
            const auto k = static_cast<std::size_t>(i);
            snap(smoothedBalance, balanceTarget, smoothing, false);
            snap(smoothedObjectDepth, objectDepthTarget, smoothing, true);
            snap(smoothedPitchDepth, pitchDepthTarget, smoothing, true);
            snap(smoothedSketchAmount, amountTarget, smoothing, true);
            run.balance[k] = smoothedBalance;
            run.objectDepth[k] = smoothedObjectDepth;
            run.pitchDepth[k] = smoothedPitchDepth;
            run.amount[k] = smoothedSketchAmount;
            run.lfo[k] = {sharedClocks[0].next(lfo1, step1, rate, timing, start + i, 0x4C464F31u, true),
                          sharedClocks[1].next(lfo2, step2, rate, timing, start + i, 0x4C464F32u, true)};
            run.pad[k] = pad.next(g);
            run.vibrato[k] = wheelPhase;
            wheelPhase += vibratoStep;
            if (wheelPhase >= 1.0)
                wheelPhase -= 1.0;
            run.sumLeft[k] = 0.0;
            run.sumRight[k] = 0.0;
        }
        const auto stands = [n](const std::array<float, runLength>& values)
        {
            return std::all_of(values.begin() + 1, values.begin() + n,
                               [&values](float x) { return x == values[0]; });
        };
        smoothersHold =
            stands(run.balance) && stands(run.objectDepth) && stands(run.pitchDepth) && stands(run.amount);

        for (std::size_t slot = 0; slot < voices.size(); ++slot)
            if (voices[slot].active)
                renderVoice(slot, start, n);

        // The output shape, 0.96 tanh(0.3 output sum), both sides' tanh in one call: the library's
        // tanh took about 5 ns of each voice-sample with eight voices sounding; this one stays
        // within 1e-15 of it.
        std::array<double, 2 * runLength> shaped;
        for (int i = 0; i < n; ++i)
        {
            const auto k = static_cast<std::size_t>(i);
            shaped[k] = 0.3 * static_cast<double>(output) * run.sumLeft[k];
            shaped[k + static_cast<std::size_t>(n)] = 0.3 * static_cast<double>(output) * run.sumRight[k];
        }
        ovk::audio::accurateTanh(shaped.data(), shaped.data(), 2 * n);
        for (int i = 0; i < n; ++i)
        {
            const auto k = static_cast<std::size_t>(i);
            const auto l = static_cast<float>(0.96 * shaped[k]);
            const auto rr = static_cast<float>(0.96 * shaped[k + static_cast<std::size_t>(n)]);
            left[start + i] = l;
            right[start + i] = rr;
            peak = std::max({peak, std::abs(l), std::abs(rr)});
        }
    }

    const Published* newest = nullptr;
    std::uint64_t newestOrder = 0;
    for (std::size_t slot = 0; slot < voices.size(); ++slot)
        if (published[slot].any && (newest == nullptr || voices[slot].order >= newestOrder))
        {
            newest = &published[slot];
            newestOrder = voices[slot].order;
        }
    if (newest != nullptr)
    {
        frame.playhead = newest->playhead;
        frame.playbackPoint = {newest->progress.value(), newest->pointY};
        if (newest->lastSample)
        {
            const ModulationValues& m = newest->m;
            const ControllerValues& q = newest->q;
            frame.pitch = static_cast<float>(newest->pitch);
            frame.lfo1 = m.lfo1;
            frame.lfo2 = m.lfo2;
            frame.envelope = m.envelope;
            frame.pitchModulation = m.pitch;
            frame.waveCutoff = std::clamp(design.bodyCutoff * std::exp2(m.waveCutoff), 20.0f, 20000.0f);
            frame.utilityCutoff =
                std::clamp(controls.utility.utilityCutoff * std::exp2(m.utilityCutoff), 20.0f, 20000.0f);
            frame.waveLevel = m.waveLevel;
            frame.pressure = q.pressure;
            frame.wheel = q.wheel;
            frame.expression = q.expression;
            frame.expressionGain = q.expressionGain;
        }
    }
    frame.peak = peak;
}

template class BasicInstrument<BodyVoice, LayerAmplitude>;
} // namespace pomwick
