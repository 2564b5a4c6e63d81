#pragma once

#include "pomwick/model/AdsrParameters.h"
#include "pomwick/voice/EnvelopeCurve.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pomwick
{
// The one envelope generator of the voice engine: curved attack, decay and release segments, a
// sustain level that slews instead of jumping, and retargeting of a running segment when its
// parameters change mid-note. Audio thread only; no allocation.
class AdsrEnvelope
{
public:
    enum class Stage : std::int32_t
    {
        idle = 0,
        attack = 1,
        decay = 2,
        sustain = 3,
        release = 4
    };

    // Takes new parameters; false (and no change) when any value is out of range.
    bool parameters(const AdsrParameters& next);
    // Starts a segment from the current level toward `target`, `progress` of it already covered.
    void segment(float target, float ms, EnvelopeCurve curve, double progress);
    // Inline: a voice runs up to four of these every sample, and the call was a good part of each.
    float next()
    {
        if (current == Stage::idle)
            return 0.0f;
        if (current == Stage::sustain)
        {
            // Standing at the sustain level the slew would add exactly 0 (the held notes' case).
            if (value != settings.sustain)
                value += std::clamp(settings.sustain - value, -sustainSlew, sustainSlew);
            return value;
        }
        step = std::min(length, step + 1);
        if (step >= length)
            return endSegment();
        const double t = static_cast<double>(step) * inverseLength;
        const double shaped = shapeCurve(segmentCurve, t);
        value = static_cast<float>(std::clamp(static_cast<double>(segmentStart) +
                                                  static_cast<double>(segmentTarget - segmentStart) * shaped,
                                              0.0, 1.0));
        return value;
    }

    // `count` calls of next() into `out`: within a segment the curve is chosen once for the samples
    // before its last (the modulation envelope's share of a voice with every route on).
    void run(float* out, int count)
    {
        int i = 0;
        while (i < count)
        {
            if (current == Stage::idle || current == Stage::sustain)
            {
                // Standing idle or at the sustain level, every sample gives the level as it is (a held
                // note's case, about 0.6 ns of a voice-sample with every route on).
                for (; i < count && current == Stage::sustain && value != settings.sustain; ++i)
                    out[i] = next();
                const float level = current == Stage::idle ? 0.0f : value;
                std::fill(out + i, out + count, level);
                return;
            }
            const int inside = std::min(count - i, length - step - 1);
            switch (segmentCurve)
            {
            case EnvelopeCurve::smoothstep:
                i = segmentRun<EnvelopeCurve::smoothstep>(out, i, inside);
                break;
            case EnvelopeCurve::cubicOut:
                i = segmentRun<EnvelopeCurve::cubicOut>(out, i, inside);
                break;
            case EnvelopeCurve::linear:
                i = segmentRun<EnvelopeCurve::linear>(out, i, inside);
                break;
            }
            if (i < count)
                out[i++] = next(); // the segment's last sample, or the next stage's first
        }
    }

    void setSampleRate(double rate)
    {
        sampleRate = rate;
        sustainSlew = static_cast<float>(1.0 / std::max(1.0, 0.005 * sampleRate));
    }
    // Level 0, idle.
    void reset();
    // Attack from the current level toward 1.
    void trigger();
    // Release from the current level toward 0: over the release time, or `forcedMs` when forced.
    void release(bool forced, float forcedMs);

    Stage stage() const { return current; }
    bool idle() const { return current == Stage::idle; }
    // The calls of next() up to and including the one after which it stands idle: what is left of
    // a release, 1 when idle already, and the largest count before a release (none comes by itself).
    std::int32_t callsToIdle() const
    {
        if (current == Stage::release)
            return length - step;
        return current == Stage::idle ? 1 : std::numeric_limits<std::int32_t>::max();
    }
    bool forcedRelease() const { return forced; }
    float level() const { return value; }
    const AdsrParameters& accepted() const { return settings; }

private:
    // `samples` samples of the running segment that do not reach its end, into `out` from `at`.
    template<EnvelopeCurve curve>
    int segmentRun(float* out, int at, int samples)
    {
        const double start = segmentStart;
        const double span = static_cast<double>(segmentTarget - segmentStart);
        for (int k = 0; k < samples; ++k)
        {
            ++step;
            const double shaped = shapeCurve(curve, static_cast<double>(step) * inverseLength);
            value = static_cast<float>(std::clamp(start + span * shaped, 0.0, 1.0));
            out[at + k] = value;
        }
        return at + std::max(samples, 0);
    }

    std::int32_t lengthFor(float ms, double share) const;
    // The segment's last sample: its target, and the next stage.
    float endSegment();
    // The segment's length and its inverse, so that a sample's progress is a multiplication.
    void setLength(std::int32_t samples)
    {
        length = samples;
        inverseLength = 1.0 / static_cast<double>(samples);
    }

    double sampleRate = 48000.0;
    double progress = 0.0;
    AdsrParameters settings;
    Stage current = Stage::idle;
    std::int32_t step = 0;
    std::int32_t length = 1;
    double inverseLength = 1.0;
    // The most the level moves toward a new sustain level in one sample (5 ms for the whole way).
    float sustainSlew = static_cast<float>(1.0 / 240.0);
    float value = 0.0f;
    float segmentStart = 0.0f;
    float segmentTarget = 0.0f;
    EnvelopeCurve segmentCurve = EnvelopeCurve::linear;
    bool forced = false;
};
} // namespace pomwick
