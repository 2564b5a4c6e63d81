#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pomwick
{
// The Wave layer's filter: a two-pole topology-preserving state-variable lowpass whose cutoff
// glides in the log domain (coefficients every 16 samples) and which fades in and out over 10 ms
// when it is switched on or off. The per-sample steps are inline, in the loops of their callers.
class BodyFilter
{
public:
    // A signal's own memory; the settings, glide and fade are shared by every signal run through
    // one filter.
    struct Memory
    {
        double s1 = 0.0, s2 = 0.0;
    };

    BodyFilter();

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
    // The memories of four signals run through one filter side by side, which their owner clears
    // (`start` clears only the filter's own).
    struct Lanes
    {
        alignas(16) std::array<double, 4> s1{};
        alignas(16) std::array<double, 4> s2{};
    };
    // One sample of four signals through the same settings: each comes out, to the bit, as `next`
    // alone would give it, while the settings move once and the four share each instruction.
    void next(std::array<float, 4>& x, Lanes& memories);

private:
    // What one sample of every signal reads: the coefficients and the fade.
    struct Step
    {
        double a1, a2, a3;
        float mix;
    };

    double targetLogCutoff();
    void computeCoefficients(double fc, double resonance);
    // Moves the shared settings on by one sample; false while the filter is off and faded out.
    bool advance();
    // Every 16 samples: the cutoff and Q glide on, and the coefficients follow.
    void followGlide();
    static float filter(float x, Memory& m, const Step& step);
    static void filterLanes(std::array<float, 4>& x, Lanes& memories, const Step& step);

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

inline void BodyFilter::filterLanes(std::array<float, 4>& x, Lanes& memories, const Step& step)
{
#if defined(__SSE2__)
    // filter() two lanes to a register: the same operations in the same order (no fused ones), the
    // branches as masks (the Utility layer's three colours: about half of its filter's cost).
    const __m128d c1 = _mm_set1_pd(step.a1), c2 = _mm_set1_pd(step.a2), c3 = _mm_set1_pd(step.a3);
    const __m128d two = _mm_set1_pd(2.0), signless = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m128d largest = _mm_set1_pd(std::numeric_limits<double>::max()), tiny = _mm_set1_pd(1e-20);
    const __m128 in = _mm_loadu_ps(x.data());
    const auto half = [&](std::size_t at, __m128 values)
    {
        const __m128d wide = _mm_cvtps_pd(values);
        const __m128d finite = _mm_cmple_pd(_mm_and_pd(wide, signless), largest);
        const __m128d clamped = _mm_min_pd(_mm_max_pd(wide, _mm_set1_pd(-100.0)), _mm_set1_pd(100.0));
        const __m128d value = _mm_and_pd(clamped, finite);
        const __m128d s1 = _mm_load_pd(memories.s1.data() + at);
        const __m128d s2 = _mm_load_pd(memories.s2.data() + at);
        const __m128d u3 = _mm_sub_pd(value, s2);
        const __m128d u1 = _mm_add_pd(_mm_mul_pd(c1, s1), _mm_mul_pd(c2, u3));
        const __m128d u2 = _mm_add_pd(_mm_add_pd(s2, _mm_mul_pd(c2, s1)), _mm_mul_pd(c3, u3));
        const __m128d n1 = _mm_sub_pd(_mm_mul_pd(two, u1), s1);
        const __m128d n2 = _mm_sub_pd(_mm_mul_pd(two, u2), s2);
        _mm_store_pd(memories.s1.data() + at, _mm_and_pd(n1, _mm_cmpnlt_pd(_mm_and_pd(n1, signless), tiny)));
        _mm_store_pd(memories.s2.data() + at, _mm_and_pd(n2, _mm_cmpnlt_pd(_mm_and_pd(n2, signless), tiny)));
        return _mm_cvtpd_ps(u2);
    };
    const __m128 low = half(0, in);
    const __m128 high = half(2, _mm_movehl_ps(in, in));
    if (step.mix == 0.0f)
        return;
    const __m128 wet = _mm_movelh_ps(low, high);
    _mm_storeu_ps(x.data(), _mm_add_ps(in, _mm_mul_ps(_mm_sub_ps(wet, in), _mm_set1_ps(step.mix))));
#else
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        Memory m{memories.s1[i], memories.s2[i]};
        x[i] = filter(x[i], m, step);
        memories.s1[i] = m.s1;
        memories.s2[i] = m.s2;
    }
#endif
}

inline void BodyFilter::next(std::array<float, 4>& x, Lanes& memories)
{
    if (advance())
        filterLanes(x, memories, {a1, a2, a3, mix});
}
} // namespace pomwick
