#include "pomwick/voice/ObjectVoice.h"

#include "pomwick/sources/PreparedFlexBank.h"
#include "pomwick/sources/PreparedSampleReadKernel.h"
#include "pomwick/sources/PreparedSampleRegion.h"
#include "pomwick/sources/Source.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace pomwick
{
namespace
{
constexpr double pi = std::numbers::pi;

StereoFrame operator+(StereoFrame a, StereoFrame b)
{
    return {a.left + b.left, a.right + b.right};
}

StereoFrame operator-(StereoFrame a, StereoFrame b)
{
    return {a.left - b.left, a.right - b.right};
}

StereoFrame operator*(StereoFrame a, double g)
{
    const auto f = static_cast<float>(g);
    return {a.left * f, a.right * f};
}

// a + (b - a) * t: the crossfades and mixes of the layer.
StereoFrame mix(StereoFrame a, StereoFrame b, double t)
{
    return a + (b - a) * t;
}

double raisedCosine(double t)
{
    return 0.5 - 0.5 * std::cos(pi * t);
}

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}
} // namespace

void ObjectVoice::prepare(double sampleRate)
{
    outputRate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 48000.0;
    stepSourceRate = -1.0;
    fadeLength = std::max(1, static_cast<int>(0.005 * outputRate));
    accentDecay = static_cast<float>(std::exp(-1.0 / (0.035 * outputRate)));
    accentLowpass = {};
    sampleWindow = SampleWindow{};
    kernel = nullptr;
    previousPlain = {};
    sourceFadeCount = 0;
    sourceFrozen = {};
    lastOutput = {};
    restart();
}

void ObjectVoice::restart()
{
    region = nullptr;
    flexBank = nullptr;
    flexSource = nullptr;
    flexChosen = false;
    flexFadeCount = 0;
    flexFrozen = {};
    positions = {};
    loop = {};
    wrapped = false;
    loopWasOn = false;
    loopChangeCount = 0;
    oldLoop = {};
    oldPosition = 0.0;
    oldWrapped = false;
    grainSlot = {};
    spawnTimer = 0;
    accentLevel = 1.0f;
    planInputs = {};
    dropMovingAhead(false);
    ahead = {};
}

bool ObjectVoice::configure(const SampleParameters& parameters, const Source& source, int rootNote,
                            const PreparedSampleReadKernel* readKernel,
                            const PreparedSampleRegion* preparedRegion, const PreparedFlexBank* bank)
{
    // Nothing shorter than two frames can be read or interpolated; refused before any window or key
    // arithmetic, which would reach before the first frame.
    if (source.frames() < 2)
        return false;
    SampleParameters p = parameters;
    if (p.sampleRegion)
        SampleWindow::widenToTwoFrames(p.sampleStart, p.sampleEnd, source.frames());
    SampleWindow candidate = sampleWindow;
    if (!candidate.configure(p, source.frames(), source.sampleRate, rootNote))
        return false;

    // Prepared data made for another source or another window would play the wrong frames.
    const auto first = static_cast<std::uint64_t>(candidate.first);
    const auto last = static_cast<std::uint64_t>(candidate.first + candidate.length - 1.0);
    if (preparedRegion != nullptr && (preparedRegion->origin != &source ||
                                      preparedRegion->key.first != first || preparedRegion->key.last != last))
        return false;
    if (bank != nullptr &&
        (bank->origin != &source || bank->cents != (p.sampleRegion ? p.sampleFine : 0.0f) ||
         bank->key.first != first || bank->key.last != last))
        return false;

    sampleWindow = candidate;
    kernel = readKernel;
    region = preparedRegion;
    flexBank = bank;
    loopWasOn = false;
    loopChangeCount = 0;
    wrapped = false;
    flexFadeCount = 0;
    flexSource = nullptr;
    flexChosen = false;
    planInputs = {};
    dropMovingAhead(false);
    ahead = {};
    return true;
}

const Source& ObjectVoice::readSource(const Source& source, const Source* flex) const
{
    if (flex != nullptr)
        return *flex;
    return region != nullptr ? region->source : source;
}

inline double ObjectVoice::readAt(double position, const Source* flex) const
{
    if (flex != nullptr)
        return position;
    if (region != nullptr)
        return sampleWindow.first + position - static_cast<double>(region->key.first);
    return sampleWindow.first + position;
}

bool ObjectVoice::flatBetween(const Source& source, double from, double to, double& level) const
{
    // readPlace's tests for a level of exactly the gain, at the run's two ends: the fades' and the
    // ramp's shares grow away from the ends of the window, so between them they stay 1.
    const SampleWindow& w = sampleWindow;
    const bool regionOn = w.region != 0;
    if (regionOn &&
        (!(from >= 0.0) || !(to < w.length - 1.0) || (w.fadeInSamples > 0.0 && !(from >= w.fadeInSamples)) ||
         (w.fadeOutSamples > 0.0 && !(w.length - 1.0 - to >= w.fadeOutSamples))))
        return false;
    const double d = regionOn ? w.length - 1.0 : static_cast<double>(source.frames()) - 1.0;
    const double ramp = source.sampleRate * 0.002;
    const double yFrom = regionOn ? from : w.first + from;
    const double yTo = regionOn ? to : w.first + to;
    if (!(yFrom >= ramp) || !(d - yTo >= ramp))
        return false;
    level = regionOn ? static_cast<double>(w.gain) : 1.0;
    return true;
}

bool ObjectVoice::readPlace(const Source& source, double position, const Source* flex, bool loopRead,
                            double& at, double& level) const
{
    const SampleWindow& w = sampleWindow;
    const bool regionOn = w.region != 0;
    level = 1.0;
    if (regionOn)
    {
        // A loop read wraps from the window's last frame to the loop's start, so it reads up to
        // the window's end; a one-shot read stops at the last frame.
        if (!(position >= 0.0) || position >= (loopRead ? w.length : w.length - 1.0))
            return false;
        const double fadeIn = w.fadeInSamples > 0.0 ? std::clamp(position / w.fadeInSamples, 0.0, 1.0) : 1.0;
        const double fadeOut = w.fadeOutSamples > 0.0
                                   ? std::clamp((w.length - 1.0 - position) / w.fadeOutSamples, 0.0, 1.0)
                                   : 1.0;
        level = fadeIn * fadeOut * static_cast<double>(w.gain);
    }

    at = readAt(position, flex);

    if (!loopRead)
    {
        // A 2 ms ramp at both ends of what is read, so a one-shot never starts or stops with a step.
        const double d = regionOn ? w.length - 1.0 : static_cast<double>(source.frames()) - 1.0;
        const double y = regionOn ? position : w.first + position;
        const double edge = std::min(y, d - y);
        const double ramp = source.sampleRate * 0.002;
        // Clear of the ramps the quotient is at least 1, which the clamp makes exactly 1: no division
        // (a read a sample under a moving pitch comes here every time).
        if (!(ramp > 0.0 && edge >= ramp))
            level *= std::clamp(edge / ramp, 0.0, 1.0);
    }
    return true;
}

StereoFrame ObjectVoice::sourceRead(const Source& source, double position, const SampleReader::Plan& plan,
                                    const Source* flex, bool loopRead, SampleReader::SincTerms* terms) const
{
    double at = 0.0, level = 0.0;
    if (!readPlace(source, position, flex, loopRead, at, level))
        return {};
    const Source& from = readSource(source, flex);
    const StereoFrame frame = loopRead ? SampleReader::readStereoLoop(from, at, plan, terms)
                                       : SampleReader::readStereo(from, at, plan, terms);
    return frame * level;
}

StereoFrame ObjectVoice::wholeRead(const Source& source, double position, double step,
                                   const SampleReader::Plan& plan) const
{
    Ahead& a = ahead;
    const bool same = a.source == &source && a.flex == flexSource && a.step == step;
    if (same && a.next < a.count && a.position[static_cast<std::size_t>(a.next)] == position)
        return a.frame[static_cast<std::size_t>(a.next++)];
    // The run starts once the position has stepped by the same ratio twice, so a moving ratio or
    // a jumping position reads one sample at a time and never reads ahead in vain.
    const bool steady = same && a.expected == position;
    a.source = &source;
    a.flex = flexSource;
    a.step = step;
    a.next = 0;
    a.count = 0;
    a.moving = false;
    if (!steady)
    {
        a.expected = position + step;
        return sourceRead(source, position, plan, flexSource, false, &plainTerms[0]);
    }
    // The positions as the voice will step through them (the same sums), read as one run.
    constexpr int run = SampleReader::maximumRun;
    double q = position;
    for (std::size_t k = 0; k < run; ++k)
    {
        a.position[k] = q;
        q += step;
    }
    a.expected = q;
    a.count = run;
    a.next = 1;
    std::array<double, run> at;
    double flat = 1.0;
    if (step >= 0.0 && flatBetween(source, a.position[0], a.position[run - 1], flat))
    {
        // A run clear of the fades and ramps (nearly every run of a held note) reads at the gain:
        // no level is worked out read by read (a held Object note's bookkeeping).
        for (std::size_t k = 0; k < run; ++k)
            at[k] = readAt(a.position[k], flexSource);
        SampleReader::readStereoRun(readSource(source, flexSource), at.data(), run, plan, plainTerms[0],
                                    a.frame.data());
        if (flat != 1.0)
            for (StereoFrame& f : a.frame)
                f = f * flat;
        return a.frame[0];
    }
    std::array<double, run> level;
    std::array<bool, run> reads;
    std::array<StereoFrame, run> frames;
    int count = 0;
    for (std::size_t k = 0; k < run; ++k)
    {
        reads[k] = readPlace(source, a.position[k], flexSource, false, at[static_cast<std::size_t>(count)],
                             level[k]);
        if (reads[k])
            ++count;
    }
    SampleReader::readStereoRun(readSource(source, flexSource), at.data(), count, plan, plainTerms[0],
                                frames.data());
    std::size_t j = 0;
    for (std::size_t k = 0; k < run; ++k)
        a.frame[k] = reads[k] ? frames[j++] * level[k] : StereoFrame{};
    return a.frame[0];
}

ObjectVoice::Plans ObjectVoice::plansFor(const Source& source, const Source* flex, double ratio,
                                         const Loop& bounds, double span, bool looping) const
{
    const Source& from = readSource(source, flex);
    // Flex renders and prepared regions hold the window only; the source holds it at `first`.
    const double offset = flex != nullptr || region != nullptr ? 0.0 : sampleWindow.first;
    Plans plans;
    plans.whole = SampleReader::select(from, ratio, kernel, offset, offset + span - 1.0);
    if (!looping)
        return plans;
    plans.loop =
        bounds.start == 0.0 && bounds.end == span
            ? plans.whole
            : SampleReader::select(from, ratio, kernel, offset + bounds.start, offset + bounds.end - 1.0);
    return plans;
}

const ObjectVoice::Plans& ObjectVoice::currentPlans(const Source& source, double ratio, double span,
                                                    bool looping)
{
    // The plain read's plans change only with the ratio, the flex render, the loop or the window.
    const PlanInputs inputs{
        &source, flexSource, ratio, span, looping ? loop.start : -1.0, looping ? loop.end : -1.0};
    if (!(inputs == planInputs))
    {
        // A ratio that moves alone (pitch modulation) moves the plans' ratio, cutoff and taps only.
        PlanInputs sameButRatio = planInputs;
        sameButRatio.ratio = ratio;
        const Source& from = readSource(source, flexSource);
        const bool retuned = sameButRatio == inputs && SampleReader::retune(from, plainPlans.whole, ratio) &&
                             (!looping || SampleReader::retune(from, plainPlans.loop, ratio));
        if (!retuned)
            plainPlans = plansFor(source, flexSource, ratio, loop, span, looping);
        planInputs = inputs;
        // What was read ahead was read with the old plans (a moving ratio replans every sample,
        // so only the two fields that matter are cleared).
        ahead.count = 0;
        ahead.expected = -1.0;
    }
    return plainPlans;
}

inline bool ObjectVoice::servesAhead(const Source& source, double position, double ratio, double span)
{
    Ahead& a = ahead;
    if (!(a.next < a.count) || a.position[static_cast<std::size_t>(a.next)] != position ||
        a.source != &source || a.flex != flexSource)
        return false;
    if (!a.moving)
        return a.step == ratio && planInputs == PlanInputs{&source, flexSource, ratio, span, -1.0, -1.0};
    // Read ahead for this ratio with the plans that stood (a sample that is not served drops the
    // rest): what currentPlans and wholeRead leave after reading one at a time, the plans retuned
    // once the last one is served.
    if (a.steps[static_cast<std::size_t>(a.next)] != ratio)
        return false;
    planInputs.ratio = ratio;
    a.step = ratio;
    a.expected = position + ratio;
    if (a.next + 1 == a.count)
        SampleReader::retune(readSource(source, flexSource), plainPlans.whole, ratio);
    return true;
}

void ObjectVoice::dropMoving(bool settle)
{
    Ahead& a = ahead;
    plainTerms[0].lastTurn = a.lastTurns[static_cast<std::size_t>(a.next)];
    if (settle && a.next > 0)
        SampleReader::retune(readSource(*a.source, a.flex), plainPlans.whole, planInputs.ratio);
    a.count = a.next;
}

bool ObjectVoice::readMovingAhead(const Source& source, double position, double span,
                                  const RatiosAhead& ratios, Mode mode)
{
    // The plain plans must be this source's one-shot ones, made before (the ratio aside): next()
    // would otherwise replan first.
    if (flexBank != nullptr || flexSource != nullptr ||
        !(planInputs == PlanInputs{&source, nullptr, planInputs.ratio, span, -1.0, -1.0}))
        return false;
    // Sample by sample as next() steps: a read while heard, the window not played out and the
    // ratio moved from the last read's (a ratio that stands reads a run ahead in wholeRead).
    constexpr int run = SampleReader::maximumRun;
    const int count = std::min(ratios.count, run);
    Ahead& a = ahead;
    double previous = planInputs.ratio;
    float accent = accentLevel;
    int reads = 0;
    for (; reads < count; ++reads)
    {
        const auto k = static_cast<std::size_t>(reads);
        const double r = windowRatio(ratios.base * ratios.factors[k]) * rateScale;
        if ((mode == Mode::accent && accent == 0.0f) || !(position < span) || r == previous || !(r > 0.0))
            break;
        a.position[k] = position;
        a.steps[k] = r;
        previous = r;
        position += r;
        if (mode != Mode::plain)
        {
            accent *= accentDecay;
            if (accent < 1e-12f)
                accent = 0.0f;
        }
    }
    if (reads < 2)
        return false;
    // Where each read lies in what is read and its level, as sourceRead takes them: a run clear of
    // the fades and ramps (nearly every run of a held note) reads at the gain.
    std::array<double, run> at, level;
    double flat = 1.0;
    const bool flatRun =
        flatBetween(source, a.position[0], a.position[static_cast<std::size_t>(reads - 1)], flat);
    for (int k = 0; k < reads; ++k)
    {
        const auto i = static_cast<std::size_t>(k);
        level[i] = flat;
        if (flatRun)
            at[i] = readAt(a.position[i], nullptr);
        else if (!readPlace(source, a.position[i], nullptr, false, at[i], level[i]))
        {
            reads = k;
            break;
        }
    }
    const int made = SampleReader::readStereoMovingRun(readSource(source, nullptr), at.data(),
                                                       plainPlans.whole, a.steps.data(), reads, plainTerms[0],
                                                       a.frame.data(), a.lastTurns.data());
    if (made == 0)
        return false;
    for (int k = 0; k < made; ++k)
    {
        const auto i = static_cast<std::size_t>(k);
        a.frame[i] = a.frame[i] * level[i];
    }
    a.source = &source;
    a.flex = nullptr;
    a.moving = true;
    a.next = 0;
    a.count = made;
    return true;
}

double ObjectVoice::seamLength(const Loop& bounds, double sourceRate, double plainRatio) const
{
    if (bounds.seam <= 0.0f)
        return 0.0;
    return std::min(std::max(static_cast<double>(bounds.seam) * 0.001 * sourceRate * plainRatio, 1.0),
                    0.25 * (bounds.end - bounds.start));
}

StereoFrame ObjectVoice::plainRead(const Source& source, double position, const Loop& bounds, double seam,
                                   bool hasWrapped, bool loopOn, double ratio, const Plans& plans) const
{
    const double seamStart = bounds.end - seam;
    if (loopOn && seam > 0.0 && position >= seamStart && position < bounds.end)
    {
        // Across the seam the loop's end fades into the frames after its start, so the jump back
        // lands where the crossfade left off.
        const StereoFrame tail = sourceRead(source, position, plans.loop, flexSource, true, &plainTerms[1]);
        const StereoFrame head = sourceRead(source, bounds.start + (position - seamStart), plans.loop,
                                            flexSource, true, &plainTerms[1]);
        double t = std::clamp((position - seamStart) / std::max(seam - ratio, 1.0), 0.0, 1.0);
        if (bounds.soft)
            t = raisedCosine(t);
        return mix(tail, head, t);
    }
    // Past the loop's last frame the read wraps to its start, also on the first pass.
    if (loopOn && (hasWrapped || position >= bounds.end - 1.0))
        return sourceRead(source, position, plans.loop, flexSource, true, &plainTerms[1]);
    if (&plans == &plainPlans)
        return wholeRead(source, position, ratio, plans.whole);
    return sourceRead(source, position, plans.whole, flexSource, false, &plainTerms[0]);
}

StereoFrame ObjectVoice::grains(const Source& source, const Playback& playback, double grainRatio,
                                double span)
{
    const int was = spawnTimer;
    spawnTimer = std::max(spawnTimer - 1, 0);
    if (was <= 1)
    {
        const auto free =
            std::find_if(grainSlot.begin(), grainSlot.end(), [](const Grain& g) { return !g.active; });
        if (free != grainSlot.end())
        {
            const double ms = std::clamp(static_cast<double>(finiteOr(playback.grainMs, 90.0f)), 25.0, 220.0);
            const int length = std::max(8, static_cast<int>(outputRate * ms / 1000.0));
            double rate = grainRatio * source.sampleRate / outputRate;
            if (playback.reverse)
                rate = -rate;
            const double centre = (span - 1.0) * std::clamp(finiteOr(playback.scrubPosition, 0.0), 0.0, 1.0);
            free->active = true;
            free->position = centre - 0.5 * length * rate;
            free->rate = rate;
            free->age = 0;
            free->length = length;
            free->flexSource = flexSource;
            free->plan = plansFor(source, flexSource, std::abs(rate), Loop{}, span, false).whole;
            spawnTimer = length / 4;
        }
    }

    StereoFrame sum;
    double weights = 0.0;
    for (Grain& g : grainSlot)
    {
        if (!g.active)
            continue;
        const double weight = 0.5 * (0.5 - 0.5 * std::cos(2.0 * pi * g.age / g.length));
        sum = sum + sourceRead(source, g.position, g.plan, g.flexSource, false) * weight;
        weights += weight;
        g.position += g.rate;
        if (++g.age >= g.length)
            g.active = false;
    }
    return weights > 1.0 ? sum * (1.0 / weights) : sum;
}

ObjectVoice::Output ObjectVoice::next(const Source& source, const Playback& playback, Mode mode,
                                      const RatiosAhead& ratiosAhead)
{
    Output out;
    const SampleWindow& w = sampleWindow;
    const bool regionOn = w.region != 0;
    const auto frames = static_cast<double>(source.frames());
    const double span = regionOn ? w.length : frames;
    if (span < 2.0 || !(source.sampleRate > 0.0))
    {
        out.finished = mode == Mode::plain;
        out.ended = true;
        return out;
    }

    if (!playback.loop)
    {
        wrapped = false;
        loopChangeCount = 0;
    }

    double grainRatio = windowRatio(playback.ratio);
    double plainRatio = windowRatio(playback.plainRatio);

    if (flexBank != nullptr && plainRatio > 0.0 && std::isfinite(plainRatio))
    {
        const double bankSemitones = static_cast<double>(flexBank->cents) / 100.0;
        const double step = std::round(12.0 * std::log2(plainRatio) - bankSemitones);
        const Source* choice = nullptr;
        if (std::abs(step) <= PreparedFlexBank::highestStep)
        {
            choice = flexBank->render(static_cast<int>(step));
            const double rendered = std::exp2((bankSemitones + step) / 12.0);
            grainRatio /= rendered;
            plainRatio /= rendered;
            if (std::abs(plainRatio - 1.0) < 1e-12)
                plainRatio = 1.0;
        }
        if (choice != flexSource)
        {
            if (flexChosen)
            {
                flexFadeCount = fadeLength;
                flexFrozen = previousPlain;
            }
            flexSource = choice;
        }
        flexChosen = flexChosen || choice != nullptr;
    }

    const bool scrubbing = playback.scrub;
    double& position = positions[scrubbing ? 1 : 0];
    if (playback.loop)
    {
        // Loop bounds in window frames, kept at least two frames apart and inside the window.
        const double start = std::clamp(finiteOr(playback.loopStart, 0.0), 0.0, 1.0);
        const double end = std::clamp(finiteOr(playback.loopEnd, 1.0), 0.0, 1.0);
        const double u = std::clamp(std::floor(start * (frames - 1.0)) - w.first, 0.0, span - 2.0);
        const double v = std::clamp(std::floor(end * (frames - 1.0)) - w.first + 1.0, u + 2.0, span);
        const float seam = std::clamp(static_cast<float>(finiteOr(playback.seam, 0.0)), 0.0f, 100.0f);
        const Loop fresh{u, v, seam, playback.softSeam};
        const bool changed = fresh.start != loop.start || fresh.end != loop.end || fresh.seam != loop.seam ||
                             fresh.soft != loop.soft;
        if (loopWasOn && loopChangeCount == 0 && changed)
        {
            // Hold the old loop for a short crossfade; a position that was looping moves to the
            // same share of the new loop.
            oldLoop = loop;
            oldPosition = position;
            oldWrapped = wrapped;
            loopChangeCount = fadeLength;
            if (wrapped && (fresh.start != loop.start || fresh.end != loop.end))
            {
                const double share = std::clamp((position - loop.start) / (loop.end - loop.start), 0.0,
                                                std::nextafter(1.0, 0.0));
                position = fresh.start + (fresh.end - fresh.start) * share;
            }
            loop = fresh;
        }
        else if (loopChangeCount == 0)
            loop = fresh;
    }
    loopWasOn = playback.loop;

    const double sourceRate = source.sampleRate;
    const double seamFrames = playback.loop ? seamLength(loop, sourceRate, plainRatio) : 0.0;
    const double m = scrubbing ? static_cast<double>(finiteOr(playback.scrubMix, 0.0)) : 0.0;
    if (sourceRate != stepSourceRate)
    {
        stepSourceRate = sourceRate;
        rateScale = sourceRate / outputRate;
    }
    // Within a unit in the last place of sourceRate * plainRatio / outputRate: over a minute-long
    // note under a vibrato the position moves less than 1e-8 frames from its sums (an error below
    // -150 dBFS even for a full-scale tone at the top of the band). The division sat
    // between the ratio and the plan's cutoff (its own division) that every read waits for: under
    // a moving pitch about 1 % of a held note's cost with every layer on.
    const double r = plainRatio * rateScale;

    StereoFrame plain;
    // A layer nobody hears reads nothing; its position, ends and accent move on as they would (a
    // scrubbing or looping layer still reads: its grains and crossfades keep what they read). An
    // accent that has decayed to exactly 0 (about a second into a note) weighs the plain read by 0
    // until the next note: about 2 % of a held chord's cost at full load.
    const bool unheard = playback.silent || (mode == Mode::accent && accentLevel == 0.0f);
    const bool silent = unheard && !scrubbing && !playback.loop;
    // A one-shot read at the window's end or past it is silent (outside the window, or at the edge
    // ramp's 0): a layer that has played out under a sounding note reads nothing.
    const bool playedOut = !playback.loop && !scrubbing && flexSource == nullptr && position >= span;
    const bool reads = (m < 1.0 || playback.replan) && !silent && !playedOut;
    // What was read ahead is left alone by a sample that reads nothing (at full load most samples
    // of a held chord, played out or decayed: they touch nothing of it); the next that reads drops
    // what it does not serve, the plans and terms then as the reads between left them (none). A
    // read ahead is known by its position, which a sample that reads nothing moves on.
    bool served = false;
    if (reads)
    {
        served = !playback.loop && servesAhead(source, position, r, span);
        if (!served)
        {
            dropMovingAhead(true);
            // Under a moving pitch, the reads of the samples ahead at once: their angles, totals
            // and divisions shared. The Object reads cost about a third less, but the Wave layer's
            // chains no longer hide behind their latency as much: a held note with every layer on
            // about 3.5 % quicker, full load about 1 % (more where more of a chord's samples read).
            served = !playback.loop && !scrubbing && ratiosAhead.factors != nullptr &&
                     ratiosAhead.count > 1 && sourceRate == stepSourceRate &&
                     windowRatio(ratiosAhead.base * ratiosAhead.factors[0]) * rateScale == r &&
                     readMovingAhead(source, position, span, ratiosAhead, mode) &&
                     servesAhead(source, position, r, span);
        }
        if (served)
            // What currentPlans and wholeRead would find, without the calls (a held note's samples
            // between its runs' reads).
            plain = ahead.frame[static_cast<std::size_t>(ahead.next++)];
        else
            plain = plainRead(source, position, loop, seamFrames, wrapped, playback.loop, r,
                              currentPlans(source, r, span, playback.loop));
        if (flexFadeCount > 0)
            plain = mix(flexFrozen, plain, 1.0 - static_cast<double>(flexFadeCount) / fadeLength);
        if (loopChangeCount > 0)
        {
            const double oldSeam = seamLength(oldLoop, sourceRate, plainRatio);
            const Plans oldPlans = plansFor(source, flexSource, r, oldLoop, span, true);
            const StereoFrame old =
                plainRead(source, oldPosition, oldLoop, oldSeam, oldWrapped, true, r, oldPlans);
            double x = 1.0 - static_cast<double>(loopChangeCount) / fadeLength;
            if (playback.softSeam)
                x = raisedCosine(x);
            plain = mix(old, plain, x);
            oldPosition += r;
            if (oldPosition >= oldLoop.end)
            {
                oldPosition = oldLoop.start + oldSeam +
                              std::fmod(oldPosition - oldLoop.end, (oldLoop.end - oldLoop.start) - oldSeam);
                oldWrapped = true;
            }
        }
    }
    if (flexFadeCount > 0)
        --flexFadeCount;
    if (loopChangeCount > 0)
        --loopChangeCount;
    previousPlain = plain;

    const double before = position;
    position += r;
    bool endReached = false;
    if (playback.loop)
    {
        if (position >= loop.end)
        {
            position = loop.start + seamFrames +
                       std::fmod(position - loop.end, (loop.end - loop.start) - seamFrames);
            wrapped = true;
        }
    }
    else if (position >= span)
    {
        endReached = true;
        if (playback.repeat)
            position = std::fmod(position, span);
        else
        {
            position = span;
            out.finished = mode == Mode::plain && !(scrubbing && m > 0.0);
        }
    }
    out.ended = !playback.loop && (endReached || position >= span);
    out.windowEnded = regionOn && !scrubbing && !playback.loop && position >= span;

    StereoFrame grain = scrubbing ? grains(source, playback, grainRatio, span) : plain;

    const auto accent = static_cast<double>(accentLevel);
    StereoFrame frame;
    if (mode == Mode::plain)
    {
        frame = !scrubbing || m >= 1.0 ? grain : (m <= 0.0 ? plain : mix(plain, grain, m));
    }
    else if (mode == Mode::layered || playback.loop)
    {
        if (!scrubbing)
            frame = grain;
        else
        {
            const double wet = mode == Mode::layered ? 0.7 * accent + 0.65 : 0.7 * accent + 0.12;
            if (mode == Mode::layered)
            {
                // The grains become a filtered accent whose tone follows the sketch.
                const double tone = 1.0 - std::clamp(finiteOr(playback.scrubTone, 0.5), 0.0, 1.0);
                const double omega = 2.0 * pi * (9000.0 * tone * tone + 300.0);
                const double g = omega / (outputRate + omega);
                accentLowpass = mix(accentLowpass, grain, g);
                grain = accentLowpass;
            }
            out.wetLevel = static_cast<float>(wet);
            frame = m >= 1.0 ? grain * wet : (m <= 0.0 ? plain : mix(plain, grain * wet, m));
        }
    }
    else
    {
        const double dry = 0.7 * accent;
        const double wet = scrubbing ? dry + 0.12 : dry;
        out.dryLevel = static_cast<float>(dry);
        out.wetLevel = static_cast<float>(wet);
        frame =
            scrubbing && m < 1.0 ? (m <= 0.0 ? plain * dry : mix(plain * dry, grain * wet, m)) : grain * wet;
    }

    if (mode != Mode::plain)
    {
        if (sourceFadeCount > 0)
        {
            frame = mix(sourceFrozen, frame, 1.0 - static_cast<double>(sourceFadeCount) / fadeLength);
            --sourceFadeCount;
        }
        lastOutput = frame;
        accentLevel *= accentDecay;
        if (accentLevel < 1e-12f)
            accentLevel = 0.0f;
    }

    out.frame = frame;
    out.grainFrame = grain;
    out.plainFrame = plain;
    if (m > 0.0)
        out.progress = {0.0, 1.0, std::clamp(playback.scrubPosition, 0.0f, 1.0f), true};
    else
        out.progress = {before, span, 0.0f, false};
    return out;
}

void ObjectVoice::changeSource()
{
    // The new source's region and flex bank come with the next configure.
    sourceFrozen = lastOutput;
    sourceFadeCount = fadeLength;
    restart();
}
} // namespace pomwick
