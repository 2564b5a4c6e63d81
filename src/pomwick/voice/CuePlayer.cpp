/*
 * Plays short timed cues on top of an output signal. A request cancels the old schedule and sets
 * up to two events on a clock that rendering advances sample by sample. A due event starts a
 * source in one of two slots or, when a patch is waiting, a held note on the player's own
 * instrument. Slots and instrument are summed, saturated and added with headroom, and they sound
 * on after the clock has stopped, so a cancelled cue can still fade or release. Preparing comes
 * before the first request, since it supplies the rate and the cue sources.
 */
#include "pomwick/voice/CuePlayer.h"

#include "pomwick/model/NoteEvent.h"
#include "pomwick/sources/PreparedFlexBank.h"
#include "pomwick/sources/PreparedSampleRegion.h"
#include "pomwick/sources/SampleWindow.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace pomwick::scene
{
namespace
{
// The timelines' constants, in seconds.
constexpr double objectDelay = 0.6714286;
constexpr double tapeDelay = 0.9285714;
constexpr double tapeEnd = 1.2142857;
constexpr double tapeDragSeconds = 0.6428572;
constexpr double trailingTime = 0.5;
constexpr double auditionTail = 0.02;
constexpr double drawerEnd = 2.8142858;
constexpr double drawerOpenAt = 0.7428572;
constexpr double drawerOpenLength = 2.0 / 7.0;
constexpr double drawerCloseAt = 1.9571429;
constexpr double drawerCloseLength = 9.0 / 14.0;
constexpr double slateEnd = 1.8571429;
constexpr double slateWipeLength = 6.0 / 7.0;
// The drawing starts as the wipe ends (6/7 s), and its one second runs out at slateEnd.
constexpr double slateDrawAt = 0.8571429;
constexpr double slateDrawLength = 1.0;

NoteEvent cueNote(std::int32_t kind, std::int32_t note, float value)
{
    NoteEvent e;
    e.kind = kind;
    e.note = note;
    e.channel = 0;
    e.value = value;
    e.origin = NoteOrigin::cuePlayer;
    return e;
}

bool sceneKind(CueKind k)
{
    return k == CueKind::drawer || k == CueKind::slate;
}

// The whole-frame extent of a region window of a source of `frames` frames.
double regionFrames(const SampleParameters& p, std::size_t frames)
{
    // The count is unsigned and zero would wrap here, so scheduleAudition tests for two frames
    // before it calls. With 1001 frames, a window of 0.25..0.75 gives 750 - 250 = 500: the
    // distance from first to last frame, one less than their number.
    const double span = static_cast<double>(frames - 1);
    return std::floor(static_cast<double>(p.sampleEnd) * span) -
           std::floor(static_cast<double>(p.sampleStart) * span);
}
} // namespace

CuePlayer::CuePlayer() : instrument(std::make_unique<Instrument>()) {}

CuePlayer::~CuePlayer() = default;

// Rounded up, so it is at least one sample and can be divided by in renderSlot: 529.2 becomes 530
// at 44.1 kHz.
int CuePlayer::fadeLength() const
{
    return static_cast<int>(std::ceil(0.012 * rate));
}

void CuePlayer::prepare(double sampleRate, std::array<const Source*, 6> sources)
{
    rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 48000.0;
    // Kept as plain pointers, so the sources have to outlive their use here. A null entry is
    // allowed: start() skips it.
    cueSources = sources;
    events = {};
    pending = {};
    for (auto& slot : slots)
    {
        slot.source = nullptr;
        slot.patch = nullptr;
        slot.voice.prepare(rate);
    }
    cueClock = 0.0;
    clockSamples = 0;
    kind = CueKind::regionAudition;
    running = false;
    // Lets the next render take its level at once and not slide there from an old one.
    levelInitialised = false;
    instrument->prepare(rate);
    instrument->setPatch(nullptr);
    pendingPatch = nullptr;
    noteFlag = noteSounding = instrumentRunning = false;
}

// Cancels the schedule but leaves the slots alone. instrumentRunning stays set as well, so render
// goes on pulling the instrument after the all-notes-off until it reports no voices.
void CuePlayer::drop()
{
    pending = {};
    running = false;
    pendingPatch = nullptr;
    noteFlag = noteSounding = false;
    instrument->event(cueNote(NoteEvent::allNotesOff, 48, 1.0f), Controls{});
    instrument->setPatch(nullptr);
}

void CuePlayer::fadeSlots()
{
    // A slot that is already fading is passed over: its level follows from the counter, so a fresh
    // counter would make it jump back up.
    for (auto& slot : slots)
        if (slot.source != nullptr && !slot.fading)
        {
            slot.fading = true;
            slot.fadeCounter = fadeLength();
        }
}

void CuePlayer::dropWithFade()
{
    drop();
    fadeSlots();
}

// The new kind is compared with the previous one, so the cancelling has to come before `kind` is
// overwritten. Without a patch or source the request still stops the old cue and records its
// sequence number, and nothing runs.
void CuePlayer::request(CueKind next, const Patch* patch, int objectIndex, std::uint32_t sequence, bool o1,
                        bool o2, bool o3, const SampleParameters* parameters,
                        const PreparedSampleReadKernel* kernel)
{
    // The drawer and the slate answer each other without cutting each other off.
    if (sceneKind(next) && sceneKind(kind))
        drop();
    else
        dropWithFade();
    parametersGiven = parameters != nullptr;
    requestSequence = sequence;
    kind = next;
    option1 = o1;
    option2 = o2;
    cueClock = 0.0;
    clockSamples = 0;
    fired = false;
    cueLength = 0.0f;
    if (patch == nullptr || patch->source == nullptr)
        return;
    const auto& source = *patch->source;
    // A first value: an accepted audition or a played note replaces it, while rejected audition
    // settings leave it standing.
    cueLength = static_cast<float>(static_cast<double>(source.frames()) / source.sampleRate);
    if (parameters != nullptr)
        scheduleAudition(*patch, *parameters, kernel);
    else
        scheduleScene(*patch, objectIndex, o1, o2, o3);
}

void CuePlayer::scheduleAudition(const Patch& patch, const SampleParameters& given,
                                 const PreparedSampleReadKernel* kernel)
{
    const auto& source = *patch.source;
    const auto frames = source.frames();
    auto p = given;
    if (p.sampleRegion) // as the object voice reads the window
        SampleWindow::widenToTwoFrames(p.sampleStart, p.sampleEnd, frames);
    // Each range is tested for being met and not for being broken, so a NaN is rejected too. The
    // frame count has to be tested before regionFrames is called.
    const bool valid = frames >= 2 && p.sampleRoot <= 127 && std::isfinite(p.sampleFine) &&
                       std::abs(p.sampleFine) <= 100.0f && p.sampleStart >= 0.0f &&
                       p.sampleStart < p.sampleEnd && p.sampleEnd <= 1.0f && regionFrames(p, frames) > 0.0 &&
                       p.sampleFadeIn >= 0.0f && p.sampleFadeIn <= 1000.0f && p.sampleFadeOut >= 0.0f &&
                       p.sampleFadeOut <= 1000.0f && p.sampleGain >= -24.0f && p.sampleGain <= 12.0f;
    if (!valid)
        return;
    events[0] = {&source, &patch, 0.0, -1.0, true, p, patch.rootNote, kernel};
    pending = {true, false};
    double d = (regionFrames(p, frames) + 1.0) / source.sampleRate;
    // Without a matching flex bank the fine tuning changes the speed and with it the duration:
    // +100 cents is a factor of about 1.0595, so one second takes about 0.944 s. With the bank the
    // duration stays as it is.
    if (!(p.sampleFlex && flexFor(source, patch.rootNote, &patch, p) != nullptr))
        d /= std::pow(2.0, static_cast<double>(p.sampleFine) / 1200.0);
    cueLength = static_cast<float>(d);
    endTime = d + auditionTail;
    running = true;
}

void CuePlayer::scheduleScene(const Patch& patch, int objectIndex, bool o1, bool o2, bool o3)
{
    const auto& source = *patch.source;
    if (sceneKind(kind) && o2)
        return; // the drawer opening and the slate's second action schedule nothing
    // A note is played only for a patch with a sketch or a wave layer; for others o3 changes
    // nothing and the source itself plays.
    noteFlag = o3 && !sceneKind(kind) && (patch.sketch.count > 0 || patch.waveLayer);
    noteProgress = 0.0;
    noteElapsed = 0.0;
    // These cues carry no patch, so references() never counts them as a use of one.
    const auto cue = [this](SourceIndex i, double at, double length)
    { return Event{cueSources[i], nullptr, at, length, false, {}, 48, nullptr}; };

    double delay = 0.0;
    switch (kind)
    {
    case CueKind::drawer:
        events = {cue(drawerOpen, drawerOpenAt, drawerOpenLength),
                  cue(drawerClose, drawerCloseAt, drawerCloseLength)};
        pending = {true, true};
        endTime = drawerEnd;
        break;
    case CueKind::slate:
        events = {cue(slateWipe, 0.0, slateWipeLength), cue(slateDraw, slateDrawAt, slateDrawLength)};
        pending = {true, true};
        endTime = slateEnd;
        break;
    case CueKind::tape:
        if (!o2)
        {
            delay = o1 ? 0.0 : tapeDelay;
            endTime = delay + tapeEnd;
            if (objectIndex == 8)
            {
                // The rip begins as the drag's length runs out: with the delay, at 0.9285714 +
                // 0.6428572 = 1.5714286 s.
                events = {cue(tapeDrag, delay, tapeDragSeconds), cue(tapeRip, delay + tapeDragSeconds, -1.0)};
                pending = {true, true};
            }
            else
            {
                events[0] = {&source, &patch, delay, -1.0, false, {}, 48, nullptr};
                pending = {true, false};
            }
            break;
        }
        // With o2 set, the tape is scheduled like any other object, and o2 also takes the delay
        // away.
        [[fallthrough]];
    default:
        delay = o1 || o2 ? 0.0 : objectDelay;
        // One second of source with neither option set ends at 1 + 0.6714286 + 0.5 = 2.1714286 s.
        endTime = static_cast<double>(source.frames()) / source.sampleRate + delay + trailingTime;
        events[0] = {&source, &patch, delay, -1.0, false, {}, 48, nullptr};
        pending = {true, false};
        break;
    }
    if (noteFlag)
    {
        // fire() looks at pendingPatch before the event's own source, so events[0] only lends the
        // note its start time. A second event, as the tape can have, still plays its source.
        pendingPatch = &patch;
        events[0] = {&source, &patch, delay, -1.0, false, {}, 48, nullptr};
        pending[0] = true;
    }
    running = true;
}

const PreparedFlexBank* CuePlayer::flexFor(const Source& source, int rootNote, const Patch* patch,
                                           const SampleParameters& parameters) const
{
    if (patch == nullptr || !parameters.sampleFlex || patch->flexBank == nullptr)
        return nullptr;
    SampleWindow window;
    if (!window.configure(parameters, source.frames(), source.sampleRate, rootNote))
        return nullptr;
    const auto& bank = *patch->flexBank;
    const float cents = parameters.sampleRegion ? parameters.sampleFine : 0.0f;
    const auto first = static_cast<std::uint64_t>(window.first);
    const auto last = first + static_cast<std::uint64_t>(window.length) - 1;
    // The bank is used only for the very source, tuning and frame range it was made for. The last
    // frame is inclusive: first 100 with length 50 gives 149.
    if (bank.origin != &source || bank.cents != cents || bank.key.first != first || bank.key.last != last)
        return nullptr;
    return &bank;
}

// Returns the playback ratio, or 0 when nothing was started.
double CuePlayer::start(const Event& event)
{
    if (event.source == nullptr || event.source->frames() == 0)
        return 0.0;
    // Slot 0 is taken unless it is busy and slot 1 is either free or fading at a lower level. When
    // both play at full level, the new cue replaces slot 0.
    auto* slot = &slots[0];
    if (slots[0].source != nullptr &&
        (slots[1].source == nullptr || (slots[1].fading && slots[1].fade < slots[0].fade)))
        slot = &slots[1];
    const auto& source = *event.source;
    slot->source = event.source;
    slot->patch = event.patch;
    slot->position = 0.0;
    // Counted in source frames: 0.5 s of a 44.1 kHz source is 22050. A negative length stands for
    // the whole source.
    slot->end = event.length >= 0.0 ? event.length * source.sampleRate : static_cast<double>(source.frames());
    slot->fade = 1.0f;
    slot->fading = false;
    slot->fadeCounter = 0;
    slot->voiceMode = false;
    slot->ratio = 1.0;
    if (event.voice)
    {
        slot->voiceMode = true;
        slot->voice.prepare(rate);
        const PreparedSampleRegion* region = nullptr;
        if (event.patch != nullptr)
            region = event.patch->preparedRegion != nullptr ? event.patch->preparedRegion.get()
                                                            : event.patch->activeRegion.get();
        if (!slot->voice.configure(event.parameters, source, event.rootNote, event.kernel, region,
                                   flexFor(source, event.rootNote, event.patch, event.parameters)))
        {
            // Refused settings give the slot back and do not set `fired`, so the state words do
            // not report a start.
            slot->source = nullptr;
            slot->patch = nullptr;
            return 0.0;
        }
        // With the window's own pitch factor this leaves the region at its recorded pitch.
        slot->ratio = std::pow(2.0, (event.parameters.sampleRoot - event.rootNote) / 12.0);
    }
    fired = true;
    return slot->ratio;
}

void CuePlayer::fire(Event& event, const Controls& controls)
{
    // The first event that comes due uses up the waiting patch; later ones go to the slots. The
    // patch is set before the note-on that is meant to play it.
    if (pendingPatch != nullptr)
    {
        const auto& p = *pendingPatch;
        instrument->setPatch(pendingPatch);
        note = p.waveLayer && !p.sketchBendsNotes ? 48 : p.rootNote;
        instrument->event(cueNote(NoteEvent::noteOn, note, 1.0f), controls);
        pendingPatch = nullptr;
        fired = true;
        noteSounding = true;
        instrumentRunning = true;
        return;
    }
    start(event);
}

StereoFrame CuePlayer::renderSlot(Slot& slot)
{
    StereoFrame out{};
    bool ended = false;
    if (slot.voiceMode)
    {
        ObjectVoice::Playback playback;
        playback.ratio = slot.ratio;
        playback.plainRatio = slot.ratio;
        const auto o = slot.voice.next(*slot.source, playback, ObjectVoice::Mode::layered);
        out = {o.frame.left * slot.fade, o.frame.right * slot.fade};
        // A window without a region never reports its end, so the plain read's end counts too.
        ended = o.windowEnded || o.ended;
    }
    else
    {
        const auto& s = *slot.source;
        const auto frames = s.frames();
        const auto i = static_cast<std::size_t>(slot.position);
        const auto frac = static_cast<float>(slot.position - static_cast<double>(i));
        const auto at = [&](const std::vector<float>& channel)
        {
            const float a = i < frames ? channel[i] : 0.0f;
            const float b = i + 1 < frames ? channel[i + 1] : 0.0f;
            return a + (b - a) * frac;
        };
        const float left = at(s.left);
        const float right = s.mono() ? left : at(s.right);
        // Ramps over 3 ms of source time at both ends of the event. For a 48 kHz source that is
        // 144 frames, and the + 1 gives the very first frame a gain of 1/144 where it would
        // otherwise be silent.
        const double ramp = std::clamp(
            std::min(slot.end - slot.position, slot.position + 1.0) / (0.003 * s.sampleRate), 0.0, 1.0);
        const float g = static_cast<float>(ramp) * slot.fade;
        out = {left * g, right * g};
        // A 44.1 kHz source on a 48 kHz output moves 0.91875 frames per sample, which keeps its
        // recorded pitch.
        slot.position += s.sampleRate / rate;
        // Reading also stops when no next frame is left to interpolate towards, even if the
        // event's length reaches further.
        ended = slot.position >= slot.end || slot.position + 1.0 >= static_cast<double>(frames);
    }
    if (slot.fading)
    {
        // Counted down after the frame was scaled, so the first sample of a fade is still at full
        // level and the next one, at 44.1 kHz, at 529/530.
        --slot.fadeCounter;
        slot.fade = static_cast<float>(std::max(slot.fadeCounter, 0)) / static_cast<float>(fadeLength());
    }
    if (ended || (slot.fading && slot.fade <= 0.0f))
    {
        // A null source marks the slot as free; the frame worked out above is still returned.
        slot.source = nullptr;
        slot.patch = nullptr;
    }
    return out;
}

void CuePlayer::render(float* left, float* right, int count, float target, const Controls& controls,
                       Timing timing)
{
    if (!levelInitialised)
    {
        level = target;
        gain = gainTarget;
        levelInitialised = true;
    }
    // Nothing to play, nothing due and the levels settled: every sample would add a silent frame
    // (cues that are not playing cost next to nothing).
    const bool nothingPlays =
        !running && !instrumentRunning && !(noteFlag && (pendingPatch != nullptr || noteSounding)) &&
        std::none_of(pending.begin(), pending.end(), [](bool p) { return p; }) &&
        std::all_of(slots.begin(), slots.end(), [](const Slot& s) { return s.source == nullptr; });
    // Level and gain must have arrived as well, since the shortcut does not move them and would
    // hold up their slide.
    if (nothingPlays && level == target && gain == gainTarget)
    {
        // Adding the silent frame turns a negative zero positive, as the full path would.
        for (int n = 0; n < count; ++n)
        {
            left[n] += 0.0f;
            right[n] += 0.0f;
        }
        lastPeak = 0.0f;
        return;
    }
    // A change of 1 takes 5 ms, which is 240 samples at 48 kHz; smaller changes arrive sooner.
    const auto smoothingStep = static_cast<float>(1.0 / (0.005 * rate));
    auto instrumentControls = controls;
    // The level is applied to the whole mix in `shape`, so the instrument renders with its output
    // setting at 1.
    instrumentControls.output = 1.0f;
    // A tempo that is not finite or lies outside 20..400 counts as 120 bpm. A pace of 4 then makes
    // the note 2 s long.
    const double beat =
        std::isfinite(timing.bpm) && timing.bpm >= 20.0 && timing.bpm <= 400.0 ? 60.0 / timing.bpm : 0.5;
    const double noteSeconds = std::clamp(static_cast<double>(controls.pace), 2.0, 16.0) * beat;
    float peakOfCall = 0.0f;
    for (int n = 0; n < count; ++n)
    {
        // Due events are looked for at each sample, so a start does not depend on where a render
        // call begins.
        for (std::size_t e = 0; e < events.size(); ++e)
            if (pending[e] && cueClock >= events[e].start)
            {
                pending[e] = false;
                fire(events[e], controls);
            }

        StereoFrame x{};
        for (auto& slot : slots)
            if (slot.source != nullptr)
            {
                const auto f = renderSlot(slot);
                x.left += f.left;
                x.right += f.right;
            }

        if (noteFlag && (pendingPatch != nullptr || noteSounding))
        {
            if (!noteSounding)
                cueLength = static_cast<float>(noteSeconds);
            else
            {
                // Progress is a fraction of the note, so a new pace or tempo stretches only what
                // is left. Halfway through a 2 s note that becomes a 4 s one, the length is 0.5 *
                // 4 + 1 = 3 s.
                noteProgress += 1.0 / (noteSeconds * rate);
                noteElapsed += 1.0 / rate;
                cueLength = static_cast<float>((1.0 - noteProgress) * noteSeconds + noteElapsed);
                if (noteProgress >= 1.0)
                {
                    instrument->event(cueNote(NoteEvent::noteOff, note, 0.0f), instrumentControls);
                    instrument->setPatch(nullptr);
                    noteSounding = false;
                    // The end set when scheduling did not know the note's length, so it is set
                    // anew from the note-off: a tail of 200 gives 0.5 s, one of 1500 gives 1.5 s.
                    endTime = cueClock + std::max(static_cast<double>(controls.tail) / 1000.0, 0.5);
                }
            }
        }

        if (instrumentRunning)
        {
            float l = 0.0f, r = 0.0f;
            instrument->render(&l, &r, 1, instrumentControls, timing);
            x.left += l;
            x.right += r;
            // Judged by the voices left and not by the clock, so a release is heard to its end,
            // also after drop().
            instrumentRunning = instrument->published().voices > 0;
        }

        level += std::clamp(target - level, -smoothingStep, smoothingStep);
        gain += std::clamp(gainTarget - gain, -smoothingStep, smoothingStep);
        // Auditions bypass the gain, which keeps sliding meanwhile and is up to date for the next
        // cue.
        const float applied = parametersGiven ? 1.0f : gain;
        const auto shape = [this](float v)
        {
            // Soft saturation: at level 1 an input of 1 gives 0.65 / 1.3 = 0.5.
            float y = v * 0.65f * level / (0.3f * std::abs(v) + 1.0f);
            // Above 0.8 the tanh bends the excess so that the result does not pass 0.98; 0.98
            // itself becomes about 0.937. The curve leaves 0.8 with a slope of 1, so there is no
            // kink.
            if (const float m = std::abs(y); m > 0.8f)
                y = std::copysign(0.8f + 0.18f * std::tanh((m - 0.8f) / 0.18f), y);
            return y;
        };
        const float yl = shape(x.left), yr = shape(x.right);
        // An output at 0.6 takes 40 percent of the cue. At or beyond full scale it takes nothing,
        // because the factor stops at zero and does not turn negative.
        left[n] += yl * applied * std::max(0.0f, 1.0f - std::abs(left[n]));
        right[n] += yr * applied * std::max(0.0f, 1.0f - std::abs(right[n]));
        // The peak is taken before gain and headroom, so it shows the cue's own level and not how
        // much of it was added.
        for (const float y : {yl, yr})
            if (std::abs(y) > peakOfCall) // NaN compares false and is ignored
                peakOfCall = std::abs(y);

        if (running)
        {
            // Counted in samples, so the clock does not drift from the sample position.
            cueClock = static_cast<double>(++clockSamples) / rate;
            // This stops the clock, not the sound. A waiting or held note keeps the clock going
            // until its note-off has set a new endTime.
            if (cueClock >= endTime && (!noteFlag || (pendingPatch == nullptr && !noteSounding)))
                running = false;
        }
    }
    lastPeak = peakOfCall;
}

CuePlayer::StateWords CuePlayer::stateWords() const
{
    // Counted in 1/48000 s whatever the output rate, and held at the largest 24-bit number (about
    // 349.5 s). The small addend keeps a product that rounding leaves just below a whole number
    // from losing one.
    const auto position =
        static_cast<std::uint64_t>(std::clamp(std::floor(cueClock * 48000.0 + 1e-6), 0.0, 16777215.0));
    const auto k = static_cast<std::uint64_t>(kind);
    const std::uint64_t sequence = static_cast<std::uint64_t>(requestSequence) << 32;
    StateWords w;
    // Bits 0 to 23 hold the position, 24 and 25 the kind, 26 option1, 27 running, 28 fired, 29
    // option2 and 30 the slate; a kind above 3 would spill into the flags, so it is written as 0.
    // The upper half holds the sequence number.
    w.state = position | ((k <= 3 ? k : 0) << 24) | (option1 ? 1ull << 26 : 0) | (running ? 1ull << 27 : 0) |
              (fired ? 1ull << 28 : 0) | (option2 ? 1ull << 29 : 0) |
              (kind == CueKind::slate ? 1ull << 30 : 0) | sequence;
    // The lower half is the float's bit pattern, not a rounded number. Both words carry the same
    // sequence, so a reader can tell whether they belong to one request.
    w.length = std::bit_cast<std::uint32_t>(cueLength) | sequence;
    return w;
}

bool CuePlayer::references(const Patch* p) const
{
    // Idle pointers are null too, so a null argument has to be turned away before the comparisons,
    // which it would match.
    if (p == nullptr)
        return false;
    if (pendingPatch == p || instrument->references(p))
        return true;
    // An event that has fired keeps its old patch pointer, so only pending ones count; a started
    // cue is found through its slot.
    for (std::size_t e = 0; e < events.size(); ++e)
        if (pending[e] && events[e].source != nullptr && events[e].patch == p)
            return true;
    return std::any_of(slots.begin(), slots.end(),
                       [p](const Slot& s) { return s.source != nullptr && s.patch == p; });
}
} // namespace pomwick::scene
