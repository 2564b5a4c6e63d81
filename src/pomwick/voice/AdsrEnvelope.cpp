/*
 * Plans an attack, decay, sustain and release envelope as segments that go from the present value
 * to a target over a counted number of steps. trigger() and release() start a segment,
 * endSegment() closes one and moves to the next stage, and parameters() re-times a running one.
 * The share of the stage already covered is kept in progress, so repeated changes do not start its
 * time again.
 */
#include "pomwick/voice/AdsrEnvelope.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
namespace
{
bool validTime(float ms)
{
    return std::isfinite(ms) && ms >= 0.0f && ms <= 10000.0f;
}
bool validCurve(std::int32_t curve)
{
    return curve >= 0 && curve <= 2;
}

bool valid(const AdsrParameters& p)
{
    return validTime(p.attack) && validTime(p.decay) && validTime(p.release) && std::isfinite(p.sustain) &&
           p.sustain >= 0.0f && p.sustain <= 1.0f && validCurve(p.attackCurve) && validCurve(p.decayCurve) &&
           validCurve(p.releaseCurve);
}

bool same(const AdsrParameters& a, const AdsrParameters& b)
{
    return a.attack == b.attack && a.decay == b.decay && a.sustain == b.sustain && a.release == b.release &&
           a.attackCurve == b.attackCurve && a.decayCurve == b.decayCurve && a.releaseCurve == b.releaseCurve;
}
} // namespace

// Both roundings go up and stop at 1, so 0 ms still takes one step. At 48,000 Hz, 10 ms is 480
// steps, and a share of 0.75 leaves 360.
std::int32_t AdsrEnvelope::lengthFor(float ms, double share) const
{
    const double full = std::max(1.0, std::ceil(static_cast<double>(ms) * sampleRate / 1000.0));
    return static_cast<std::int32_t>(std::max(1.0, std::ceil(share * full)));
}

bool AdsrEnvelope::parameters(const AdsrParameters& next)
{
    if (!valid(next))
        return false;
    if (same(next, settings))
        return true;
    const AdsrParameters before = settings;
    settings = next;

    // Worked out before the cases below overwrite step and progress. Step 120 of 480 gives 0.25;
    // changing to 20 ms at 48,000 Hz then leaves 720 of 960 steps, and step 360 of those gives
    // 0.625.
    const double covered =
        static_cast<double>(step) * (1.0 - progress) / static_cast<double>(length) + progress;
    switch (current)
    {
    case Stage::attack:
        if (before.attack != next.attack || before.attackCurve != next.attackCurve)
        {
            progress = covered;
            segmentStart = value;
            segmentTarget = 1.0f;
            segmentCurve = static_cast<EnvelopeCurve>(next.attackCurve);
            step = 0;
            setLength(lengthFor(next.attack, 1.0 - covered));
        }
        break;
    case Stage::decay:
        if (before.decay != next.decay || before.decayCurve != next.decayCurve ||
            before.sustain != next.sustain)
        {
            progress = covered;
            segmentStart = value;
            segmentTarget = next.sustain;
            segmentCurve = static_cast<EnvelopeCurve>(next.decayCurve);
            step = 0;
            setLength(lengthFor(next.decay, 1.0 - covered));
        }
        break;
    case Stage::release:
        // A forced release keeps the time it was given, so new settings leave it alone.
        if (!forced && (before.release != next.release || before.releaseCurve != next.releaseCurve))
            segment(0.0f, next.release, static_cast<EnvelopeCurve>(next.releaseCurve), covered);
        break;
    case Stage::sustain:
    case Stage::idle:
        break;
    }
    return true;
}

void AdsrEnvelope::segment(float target, float ms, EnvelopeCurve curve, double share)
{
    segmentStart = value;
    segmentTarget = target;
    segmentCurve = curve;
    progress = share;
    step = 0;
    setLength(lengthFor(ms, 1.0 - share));
}

void AdsrEnvelope::reset()
{
    value = 0.0f;
    current = Stage::idle;
    step = 0;
    // One and not zero, because parameters() divides by the length even when idle.
    setLength(1);
    progress = 0.0;
    forced = false;
}

void AdsrEnvelope::trigger()
{
    current = Stage::attack;
    forced = false;
    // Starts from the present value, so a retrigger does not drop to 0 first, and takes the full
    // attack time however high that value is.
    segment(1.0f, settings.attack, static_cast<EnvelopeCurve>(settings.attackCurve), 0.0);
}

void AdsrEnvelope::release(bool forcedRelease, float forcedMs)
{
    current = Stage::release;
    forced = forcedRelease;
    const float ms = forcedRelease ? forcedMs : settings.release;
    segment(0.0f, ms, static_cast<EnvelopeCurve>(settings.releaseCurve), 0.0);
}

float AdsrEnvelope::endSegment()
{
    // Must precede segment(), which copies value as the start of the decay.
    value = segmentTarget;
    if (current == Stage::attack)
    {
        current = Stage::decay;
        segment(settings.sustain, settings.decay, static_cast<EnvelopeCurve>(settings.decayCurve), 0.0);
    }
    else if (current == Stage::decay)
        current = Stage::sustain;
    else
        current = Stage::idle;
    return value;
}
} // namespace pomwick
