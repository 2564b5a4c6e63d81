#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pomwick
{
// The Wave layer's filter: a two-pole topology-preserving state-variable lowpass whose cutoff
// glides in the log domain (coefficients every 16 samples) and which fades in and out over 10 ms
// when it is switched on or off. The per-sample steps are inline, in the loops of their callers.
class BodyFilter
{
public:
    // A signal's own memory; the settings, glide and fade are shared by every signal run through
    // one filter (see advance). An owner of several clears them; `start` clears only the filter's own.
    struct Memory
    {
        double s1 = 0.0, s2 = 0.0;
    };

    BodyFilter();

    // The lowpass's coefficients for a cutoff (held within 10 Hz..0.49 of the rate) and a resonance
    // (0.1..20): with g = tan(pi fc / rate) and k = 1 / resonance, a1 = 1 / (1 + g (g + k)),
    // a2 = g a1, a3 = g a2.
    struct Coefficients
    {
        double a1, a2, a3;
    };
    static Coefficients coefficients(double fc, double resonance, double sampleRate);
    // The cutoff in hertz, rounded to a float, that the glide's coefficients are taken for when it
    // stands at `logCutoff` (the natural logarithm of a cutoff).
    static double glideCutoff(double logCutoff);

    // Fresh state for a note: cutoff and Q taken at once, no fade.
    void start(double sampleRate, bool on, float cutoffHz, float resonance);
    // New settings; the coefficients follow within 16 samples.
    void retarget(bool on, float cutoffHz, float resonance)
    {
        enabled = on;
        cutoff = cutoffHz;
        cutoffMoved = false;
        q = resonance;
    }
    // The same with the cutoff `baseHz` moved by `octaves` of modulation (see modulatedCutoff). The
    // glide reads the cutoff every 16 samples only, so its exponential waits for that read instead of
    // being taken at each of a modulation's per-sample retargets.
    void retarget(bool on, float baseHz, float octaves, float resonance)
    {
        enabled = on;
        baseCutoff = baseHz;
        cutoffOctaves = octaves;
        cutoffMoved = true;
        q = resonance;
    }
    float next(float x);

    // What one sample of every signal reads: the coefficients and the fade.
    struct Step
    {
        double a1, a2, a3;
        float mix;
    };
    // The shared settings moved on by one sample, for an owner that keeps its signals' memories in
    // a loop of its own: false (and `step` untouched) while the filter is off and faded out, when
    // each signal passes as it is; else filter(x, memory, step) for each signal gives what next()
    // gives.
    bool advance(Step& step)
    {
        if (!advance())
            return false;
        step = {a1, a2, a3, mix};
        return true;
    }
    static float filter(float x, Memory& m, const Step& step);

private:
    double targetLogCutoff();
    void computeCoefficients(double fc, double resonance);
    // Moves the shared settings on by one sample; false while the filter is off and faded out.
    bool advance();
    // Every 16 samples: the cutoff and Q glide on, and the coefficients follow.
    void followGlide();

    double sampleRate = 48000.0;
    bool enabled = false;
    float cutoff = 12000.0f;
    float baseCutoff = 12000.0f;
    float cutoffOctaves = 0.0f;
    bool cutoffMoved = false; // `cutoff` is still to be worked out from the base and the octaves
    float q = 0.71f;
    double smoothedLogCutoff = 0.0;
    double smoothedQ = 0.71;
    double glide = 0.0;
    float mixStep = 1.0f / 480.0f;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    Memory memory;
    float mix = 0.0f;
    std::uint32_t counter = 0;
    // The target's logarithm for the cutoff it was taken from, and whether the coefficients
    // follow the glide yet.
    float targetFor = -1.0f;
    double targetLog = 0.0;
    bool settled = false;
};
inline bool BodyFilter::advance()
{
    if (!enabled && mix == 0.0f)
        return false;
    if ((counter & 15u) == 0)
        followGlide();
    ++counter;
    mix = enabled ? std::min(1.0f, mix + mixStep) : std::max(0.0f, mix - mixStep);
    return true;
}

inline float BodyFilter::filter(float x, Memory& m, const Step& step)
{
    const double in = std::isfinite(x) ? std::clamp(static_cast<double>(x), -100.0, 100.0) : 0.0;
    const double u3 = in - m.s2;
    const double u1 = step.a1 * m.s1 + step.a2 * u3;
    const double u2 = m.s2 + step.a2 * m.s1 + step.a3 * u3;
    m.s1 = 2.0 * u1 - m.s1;
    m.s2 = 2.0 * u2 - m.s2;
    if (std::abs(m.s1) < 1e-20)
        m.s1 = 0.0;
    if (std::abs(m.s2) < 1e-20)
        m.s2 = 0.0;
    if (step.mix == 0.0f)
        return x;
    return x + (static_cast<float>(u2) - x) * step.mix;
}

inline float BodyFilter::next(float x)
{
    if (!advance())
        return x;
    return filter(x, memory, {a1, a2, a3, mix});
}
} // namespace pomwick
