#include "pomwick/voice/HarmonicBody.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace pomwick
{
namespace
{
#if defined(__x86_64__)
// The partials four at a time on processors with AVX2 and FMA (decided once, while the program
// loads): the same sums as the portable loop below, each lane one of its four chains (fused, so
// within a few units in the last place of it): 26 -> 15 ns per body and sample.
__attribute__((target("avx2,fma"))) double partialsWide(double s1, double c1, const double* decaying,
                                                        const double* steady, const double* decay,
                                                        double* envelope, bool faded, double g,
                                                        double fadeTop, double fadeScale)
{
    const double s2 = 2.0 * s1 * c1, c2 = 2.0 * c1 * c1 - 1.0;
    const double s3 = s2 * c1 + c2 * s1;
    const double s4 = 2.0 * s2 * c2, c4 = 2.0 * c2 * c2 - 1.0;
    const __m256d twoCos4 = _mm256_set1_pd(2.0 * c4);
    const __m256d flush = _mm256_set1_pd(1e-12);
    __m256d current = _mm256_setr_pd(s1, s2, s3, s4);
    __m256d previous = _mm256_setr_pd(-s3, -s2, -s1, 0.0);
    __m256d partial = _mm256_setr_pd(1.0, 2.0, 3.0, 4.0);
    __m256d sums = _mm256_setzero_pd();
    for (std::size_t k = 0; k < HarmonicBody::maximumPartials; k += 4)
    {
        __m256d envelopes = _mm256_loadu_pd(envelope + k);
        const __m256d amplitude =
            _mm256_fmadd_pd(_mm256_loadu_pd(decaying + k), envelopes, _mm256_loadu_pd(steady + k));
        __m256d term = _mm256_mul_pd(current, amplitude);
        if (faded)
        {
            const __m256d fade =
                _mm256_mul_pd(_mm256_fnmadd_pd(_mm256_set1_pd(g), partial, _mm256_set1_pd(fadeTop)),
                              _mm256_set1_pd(fadeScale));
            term = _mm256_mul_pd(
                term, _mm256_min_pd(_mm256_max_pd(fade, _mm256_setzero_pd()), _mm256_set1_pd(1.0)));
            partial = _mm256_add_pd(partial, _mm256_set1_pd(4.0));
        }
        sums = _mm256_add_pd(sums, term);
        // Inaudible below 1e-12, and kept out of denormals.
        envelopes = _mm256_mul_pd(envelopes, _mm256_loadu_pd(decay + k));
        _mm256_storeu_pd(envelope + k, _mm256_and_pd(envelopes, _mm256_cmp_pd(envelopes, flush, _CMP_GE_OQ)));
        const __m256d following = _mm256_fmsub_pd(twoCos4, current, previous);
        previous = current;
        current = following;
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, sums);
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

#endif

bool unitRange(double x)
{
    return std::isfinite(x) && x >= 0.0 && x <= 1.0;
}

bool playable(const HarmonicRecipe& recipe)
{
    if (recipe.count == 0 || recipe.count > 12 || !unitRange(recipe.level) ||
        !unitRange(recipe.velocityFloor))
        return false;
    double sum = 0.0;
    for (std::size_t k = 0; k < recipe.count; ++k)
    {
        const auto& p = recipe.partials[k];
        if (!std::isfinite(p.level) || p.level < 0.0 || !std::isfinite(p.decaySeconds) ||
            p.decaySeconds <= 0.0 || !unitRange(p.floor) || !std::isfinite(p.velocityExponent) ||
            p.velocityExponent < 0.0)
            return false;
        sum += p.level;
    }
    return sum * recipe.level <= 1.0;
}
} // namespace

bool HarmonicBody::start(double rate, float velocity, const HarmonicRecipe& recipe)
{
    *this = HarmonicBody{};
    if (!playable(recipe) || !std::isfinite(velocity) || !(rate >= 8000.0 && rate <= 384000.0))
        return false;
    sampleRate = rate;
    fadeScale = 1.0 / (0.08 * rate);
    level = recipe.level;
    count = static_cast<int>(recipe.count);
    const double b = recipe.velocityFloor +
                     (1.0 - recipe.velocityFloor) * static_cast<double>(std::clamp(velocity, 0.0f, 1.0f));
    for (std::size_t k = 0; k < recipe.count; ++k)
    {
        const auto& p = recipe.partials[k];
        const double amplitude = p.level * std::pow(b, p.velocityExponent);
        decaying[k] = (1.0 - p.floor) * amplitude;
        steady[k] = p.floor * amplitude;
        decay[k] = std::exp(-1.0 / (p.decaySeconds * rate));
        envelope[k] = 1.0;
    }
    return true;
}

[[gnu::always_inline]] inline HarmonicBody::Step HarmonicBody::stepFor(double frequencyHz) const
{
    const double g = std::isnan(frequencyHz) ? 0.0 : std::clamp(frequencyHz, 0.0, 0.49 * sampleRate);
    return {g, 0.48 * sampleRate, g * count > 0.4 * sampleRate};
}

[[gnu::always_inline]] inline float HarmonicBody::finish(double sum, double g)
{
    phasor.advance(g, sampleRate);
    return static_cast<float>(sum * level);
}

#if defined(__x86_64__)
const bool HarmonicBody::widePartials = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}();

__attribute__((target("avx2,fma"))) float HarmonicBody::nextWide(double frequencyHz)
{
    const Step step = stepFor(frequencyHz);
    return finish(partialsWide(phasor.sine(), phasor.cosine(), decaying.data(), steady.data(), decay.data(),
                               envelope.data(), step.faded, step.g, step.fadeTop, fadeScale),
                  step.g);
}
#endif

float HarmonicBody::nextPortable(double frequencyHz)
{
    const auto [g, fadeTop, faded] = stepFor(frequencyHz);

    // sin(k x) by the Chebyshev recurrence from the phasor's sine and cosine, run as four
    // interleaved chains a step of 4x apart (sin((k + 4) x) = 2 cos(4x) sin(kx) - sin((k - 4) x)):
    // one chain of twelve dependent steps was the body's whole cost. Unused partials hold zero
    // amplitudes, so one fixed-length pass serves every recipe.
    const double s1 = phasor.sine(), c1 = phasor.cosine();
    const double s2 = 2.0 * s1 * c1, c2 = 2.0 * c1 * c1 - 1.0;
    const double s3 = s2 * c1 + c2 * s1;
    const double s4 = 2.0 * s2 * c2, c4 = 2.0 * c2 * c2 - 1.0;
    const double twoCos4 = 2.0 * c4;
    std::array<double, maximumPartials> sines{};
    std::array<double, 4> current{s1, s2, s3, s4}, previous{-s3, -s2, -s1, 0.0};
    for (std::size_t k = 0; k < maximumPartials; k += 4)
        for (std::size_t j = 0; j < 4; ++j)
        {
            sines[k + j] = current[j];
            const double following = twoCos4 * current[j] - previous[j];
            previous[j] = current[j];
            current[j] = following;
        }

    // Four sums, so that the additions do not wait on each other either.
    std::array<double, 4> sums{};
    for (std::size_t k = 0; k < maximumPartials; ++k)
    {
        const double fade =
            faded ? std::clamp((fadeTop - g * static_cast<double>(k + 1)) * fadeScale, 0.0, 1.0) : 1.0;
        sums[k % 4] += sines[k] * (decaying[k] * envelope[k] + steady[k]) * fade;
        envelope[k] *= decay[k];
        if (envelope[k] < 1e-12) // inaudible, and keeps the decay out of denormals
            envelope[k] = 0.0;
    }
    return finish((sums[0] + sums[1]) + (sums[2] + sums[3]), g);
}
} // namespace pomwick
