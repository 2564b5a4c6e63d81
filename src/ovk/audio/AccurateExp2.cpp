#include "ovk/audio/AccurateExp2.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ovk::audio
{
#if defined(__x86_64__)
struct AccurateExp2Lanes
{
    // of() for four values at once: the same operations in the same order (AVX2 has no fused
    // multiply-add, so none is formed), hence the same results. The whole number k comes from the
    // bits of 64x + 1.5 * 2^52, which hold k itself while |k| < 2^51; its octave, shifted up by 1023
    // to stay positive, is a plain shift. Values out of the table's range (or NaN) take the scalar
    // form, library and all.
    __attribute__((target("avx2"), always_inline)) static inline void four(__m256d x, const double* in,
                                                                          double* out) noexcept
    {
        const __m256d sixtyFour = _mm256_set1_pd(64.0);
        const __m256d shifter = _mm256_set1_pd(6755399441055744.0);
        const __m256d one = _mm256_set1_pd(1.0);
        if (_mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), x), _mm256_set1_pd(1000.0),
                                             _CMP_LT_OQ)) != 0xF)
        {
            alignas(32) double values[4];
            _mm256_store_pd(values, x);
            for (int k = 0; k < 4; ++k)
                out[k] = AccurateExp2::of(in != nullptr ? in[k] : values[k]);
            return;
        }
        const __m256d shifted = _mm256_add_pd(_mm256_mul_pd(sixtyFour, x), shifter);
        const __m256d k = _mm256_sub_pd(shifted, shifter);
        const __m256d t =
            _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(sixtyFour, x), k), _mm256_set1_pd(std::numbers::ln2 / 64.0));
        __m256d p = _mm256_add_pd(_mm256_set1_pd(1.0 / 24.0), _mm256_mul_pd(t, _mm256_set1_pd(1.0 / 120.0)));
        p = _mm256_add_pd(_mm256_set1_pd(1.0 / 6.0), _mm256_mul_pd(t, p));
        p = _mm256_add_pd(_mm256_set1_pd(0.5), _mm256_mul_pd(t, p));
        p = _mm256_add_pd(one, _mm256_mul_pd(t, p));
        p = _mm256_add_pd(one, _mm256_mul_pd(t, p));
        const __m256i whole = _mm256_sub_epi64(_mm256_castpd_si256(shifted), _mm256_castpd_si256(shifter));
        const __m256i power = _mm256_slli_epi64(
            _mm256_srli_epi64(_mm256_add_epi64(whole, _mm256_set1_epi64x(1023 * 64)), 6), 52);
        const __m256d entry = _mm256_i64gather_pd(AccurateExp2::steps.data(),
                                                  _mm256_and_si256(whole, _mm256_set1_epi64x(63)),
                                                  static_cast<int>(sizeof(double)));
        _mm256_storeu_pd(out, _mm256_mul_pd(_mm256_mul_pd(entry, p), _mm256_castsi256_pd(power)));
    }

    __attribute__((target("avx2"))) static void semitones(const float* in, double* out, int n) noexcept
    {
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const __m256d x = _mm256_div_pd(_mm256_cvtps_pd(_mm_loadu_ps(in + i)), _mm256_set1_pd(12.0));
            four(x, nullptr, out + i);
        }
        for (; i < n; ++i)
            out[i] = AccurateExp2::of(static_cast<double>(in[i]) / 12.0);
    }

    __attribute__((target("avx2"))) static void run(const double* in, double* out, int n) noexcept
    {
        int i = 0;
        for (; i + 4 <= n; i += 4)
            four(_mm256_loadu_pd(in + i), in + i, out + i);
        for (; i < n; ++i)
            out[i] = AccurateExp2::of(in[i]);
    }
};

namespace
{
// Decided once, while the program loads, so the audio thread never asks.
const bool lanes = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}();
} // namespace
#endif

void AccurateExp2::ofSemitones(const float* semitones, double* out, int n) noexcept
{
#if defined(__x86_64__)
    if (lanes)
    {
        AccurateExp2Lanes::semitones(semitones, out, n);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        out[i] = of(static_cast<double>(semitones[i]) / 12.0);
}

void AccurateExp2::ofRun(const double* x, double* out, int n) noexcept
{
#if defined(__x86_64__)
    if (lanes)
    {
        AccurateExp2Lanes::run(x, out, n);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        out[i] = of(x[i]);
}
} // namespace ovk::audio
