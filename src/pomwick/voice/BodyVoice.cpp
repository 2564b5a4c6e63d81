/*
 * Renders the Wave layer of one note, a sample at a time. start picks one source path from the
 * design and sets up its generators, sections, glides and filter; next then pulls a sample from
 * that path and passes it through the phase section, the edge section, the filter and the level,
 * in that order. The bank and pulse paths share one phase and one cached table blend, which start
 * resets. Settings that cannot be played clear isReady, and next then returns silence without
 * moving any state.
 */
#include "pomwick/voice/BodyVoice.h"

#include "ovk/audio/AccurateExp2.h"
#include "pomwick/voice/PreparedBodyBank.h"
#include "pomwick/voice/PreparedExtendedBodyBank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick
{
namespace
{
bool usableRate(double rate)
{
    return std::isfinite(rate) && rate >= 8000.0 && rate <= 384000.0;
}

bool isBankShape(std::int32_t wave)
{
    return wave == 3 || wave == 4;
}
} // namespace

// A second-order all-pass: it shifts phases around its pole angle and leaves magnitudes alone. The
// pole radius is 0.85 times the amount, so the largest accepted amount, 1/3, gives about 0.283,
// well inside the unit circle.
void BodyVoice::PhaseComparison::start(double amount)
{
    *this = PhaseComparison{};
    // At amount 0 both coefficients vanish and the section would still delay by two samples, hence
    // the bypass.
    bypass = amount == 0.0;
    const double r = 0.85 * amount;
    a1 = -2.0 * r * std::cos(0.6 * std::numbers::pi);
    a2 = r * r;
}

float BodyVoice::PhaseComparison::next(float x)
{
    if (bypass)
        return x;
    const double in = x;
    const double y = a2 * in + a1 * x1 + x2 - a1 * y1 - a2 * y2;
    // The older history moves before the newer one overwrites it.
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = y;
    return static_cast<float>(y);
}

// Two equal first-order all-passes in series, with e running from just under 1 down to 0.5 at
// amount 1. At amount 0, e would be 1 and the pole would sit on the unit circle, where errors
// never decay; the bypass avoids that.
void BodyVoice::Edge::start(double amount)
{
    *this = Edge{};
    bypass = amount == 0.0;
    e = 1.0 - amount / 2.0;
}

float BodyVoice::Edge::next(float x)
{
    if (bypass)
        return x;
    const double in = x;
    const double first = e * in + x1 - e * y1;
    x1 = in;
    y1 = first;
    const double second = e * first + x2 - e * y2;
    x2 = first;
    y2 = second;
    return static_cast<float>(second);
}

BodyVoice::BodyVoice()
{
    designCopy.bodyCutoff = 12000.0f;
    designCopy.bodyResonance = 0.71f;
    designCopy.bodyLevel = 1.0f;
    designCopy.bodyPulseWidth = 50.0f;
}

void BodyVoice::start(double rate, float velocity, BodyKind bodyKind, BodyDesignParameters design,
                      BodyNoteContext context)
{
    designCopy = design;
    kind = bodyKind;
    sampleRate = rate;
    isReady = std::isfinite(rate) && rate > 0.0;
    phase = 0.0;
    // Clamped frequencies are never negative, so -1 forces a new blend on the first read, even
    // when this note has the same frequency as the last but another bank or rate.
    blendFrequency = -1.0;

    const std::int32_t family = design.bodySourceFamily;
    bool extended = false, basic = false;
    if (family == 0 && design.bodyClassicSource == 0)
    {
        extended = design.bodyExtendedBandwidth && isBankShape(design.bodyWave);
        basic = design.bodySourceRevision == 1 && isBankShape(design.bodyWave);
    }
    else if (family == 0 && design.bodyClassicSource == 1)
        extended = true;

    // The order decides ties: wave 3 with both the extended bandwidth and source revision 1 plays
    // the extended bank, and with neither it falls through to the harmonic body.
    if (family == 2)
        chosen = Path::noise;
    else if (family == 1)
        chosen = Path::pulse;
    else if (extended)
        chosen = Path::extendedBank;
    else if (basic)
        chosen = Path::basicBank;
    else if (design.bodyWave > 0 || kind == BodyKind::harmonic)
        chosen = Path::harmonic;
    else
        chosen = Path::hybrid;

    if (chosen == Path::extendedBank)
        bankFamily = design.bodyClassicSource == 1 ? 2 : (design.bodyWave == 4 ? 1 : 0);
    else if (chosen == Path::basicBank)
        bankFamily = design.bodyWave == 4 ? 1 : 0;

    if (family != 1 && family != 2)
    {
        if (design.bodyWave >= 1 && !basic)
            harmonic.start(rate, velocity, waveformRecipe(design.bodyWave));
        else if (kind == BodyKind::harmonic)
            harmonic.start(rate, velocity, recipes::pocketKeys);
        else
            hybrid.start(rate, velocity);
    }

    if (chosen == Path::pulse)
    {
        const float w = design.bodyPulseWidth;
        if (design.extendedBank == nullptr || !usableRate(rate) || !std::isfinite(w) || w < 5.0f || w > 95.0f)
            isReady = false;
        width = widthTarget = w / 100.0f;
    }
    if (chosen == Path::noise)
    {
        noiseColor = design.bodyNoiseColor;
        white.seed(context.seed);
        pink.start(context.seed);
        brown.start(context.seed, rate);
    }

    // The phase and edge amounts apply to the extended saw and square (and the edge to the pulse
    // when asked); elsewhere they count as 0.
    const bool bankSawOrSquare = chosen == Path::extendedBank && bankFamily != 2;
    const double comparison = bankSawOrSquare ? design.phaseComparison : 0.0;
    const double edge = bankSawOrSquare || (chosen == Path::pulse && design.pulseEdge) ? design.edge : 0.0;
    // Amounts out of range silence the voice rather than being clamped, and the sections then
    // start bypassed so that no bad coefficient is formed.
    if (!std::isfinite(comparison) || comparison < 0.0 || comparison > 1.0 / 3.0 || !std::isfinite(edge) ||
        edge < 0.0 || edge > 1.0)
        isReady = false;
    phaseSection.start(isReady ? comparison : 0.0);
    edgeSection.start(isReady ? edge : 0.0);

    // In semitones: one octave and a fine value of 50 give 12.5, a ratio of 2^(12.5/12), about
    // 2.059.
    pitch = pitchTarget = design.bodyOctave * 12.0f + design.bodyFine / 100.0f;
    level = levelTarget = design.bodyLevel;
    // A 5 ms time constant, about 0.00416 a sample at 48 kHz.
    smoothing = isReady ? static_cast<float>(1.0 - std::exp(-1.0 / (0.005 * rate))) : 1.0f;
    filter.start(rate, design.bodyFilter, design.bodyCutoff, design.bodyResonance);
}

// The path, phase and generators carry on, so a sounding note is not restarted.
void BodyVoice::setDesign(const BodyDesignParameters& next)
{
    designCopy = next;
    filter.retarget(next.bodyFilter, next.bodyCutoff, next.bodyResonance);
}

void BodyVoice::advance(double& at, double frequency) const
{
    at += frequency / sampleRate;
    at -= std::floor(at);
}

const bank::Blend& BodyVoice::blendFor(double frequency)
{
    if (frequency != blendFrequency)
    {
        blendFrequency = frequency;
        // The pulse names family 0, the saw, itself because start sets bankFamily for the bank
        // paths only.
        if (chosen == Path::basicBank)
            blend = designCopy.bank->blend(bankFamily, frequency, sampleRate);
        else
            blend =
                designCopy.extendedBank->blend(chosen == Path::pulse ? 0 : bankFamily, frequency, sampleRate);
    }
    return blend;
}

float BodyVoice::sourceSample(double frequency)
{
    switch (chosen)
    {
    case Path::noise:
        if (noiseColor == 1)
            return pink.next();
        if (noiseColor == 2)
            return brown.next();
        return white.next();
    case Path::pulse:
    {
        width += (widthTarget - width) * smoothing;
        if (designCopy.extendedBank == nullptr || !std::isfinite(frequency))
            return 0.0f;
        const double g = std::clamp(frequency, 0.0, 0.49 * sampleRate);
        // A saw minus the same saw shifted by the width is a pulse without a constant offset. At
        // width 0.25 and phase 0.5, second is 1.25, wrapped to 0.25; the output is high for a
        // quarter of the cycle and three times less far below zero for the rest.
        double second = phase + 1.0 - static_cast<double>(width);
        if (second >= 1.0)
            second -= 1.0;
        const bank::Blend& saw = blendFor(g);
        const float out =
            0.5f * (PreparedExtendedBodyBank::read(saw, phase) - PreparedExtendedBodyBank::read(saw, second));
        advance(phase, g);
        return out;
    }
    case Path::extendedBank:
    case Path::basicBank:
    {
        if (!std::isfinite(frequency) || !usableRate(sampleRate))
            return 0.0f;
        const double g = std::clamp(frequency, 0.0, 0.49 * sampleRate);
        // Checked at each sample because setDesign can replace the bank pointers during a note.
        const bool missing =
            chosen == Path::extendedBank ? designCopy.extendedBank == nullptr : designCopy.bank == nullptr;
        if (missing)
            return 0.0f;
        const float out = bank::read(blendFor(g), phase, PreparedBodyBank::points);
        advance(phase, g);
        return out;
    }
    case Path::harmonic:
        return harmonic.next(frequency);
    case Path::hybrid:
        break;
    }
    return hybrid.next(frequency);
}

float BodyVoice::next(double frequencyHz)
{
    if (!isReady)
        return 0.0f;
    // A glide standing at its target would add exactly 0: the steps are taken only while they move.
    if (pitch != pitchTarget)
        pitch += (pitchTarget - pitch) * smoothing;
    if (level != levelTarget)
        level += (levelTarget - level) * smoothing;
    double frequency = frequencyHz;
    if (pitch != 0.0f)
    {
        // The offset stands through most of a note: its power is worked out when it moves (taken
        // every sample, it brought the Wave layer alone from 22.4 to 32 ns a sample).
        if (pitch != ratioPitch)
        {
            // start need not reset this pair: the ratio depends on the pitch offset alone.
            ratioPitch = pitch;
            pitchRatio = ovk::audio::AccurateExp2::of(static_cast<double>(pitch) / 12.0);
        }
        frequency = frequencyHz * pitchRatio;
    }
    // The harmonic body, every numbered wave's source, is read here rather than through the
    // source's switch: one call less a sample (see HarmonicBody::next).
    float x = chosen == Path::harmonic ? harmonic.next(frequency) : sourceSample(frequency);
    // Bypassed sections (every source but the extended bank and the pulse) cost no call.
    if (!phaseSection.bypass)
        x = phaseSection.next(x);
    if (!edgeSection.bypass)
        x = edgeSection.next(x);
    // The level comes after the filter, so its glide does not alter what the filter's memory
    // holds.
    return filter.next(x) * level;
}
} // namespace pomwick
