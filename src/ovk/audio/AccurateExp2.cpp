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
    // to stay positive, is a plain shift.
    __attribute__((target("avx2"))) static void run(const float* semitones, double* out, int n) noexcept
    {
        const __m256d twelve = _mm256_set1_pd(12.0);
        const __m256d limit = _mm256_set1_pd(1000.0);
        const __m256d sixtyFour = _mm256_set1_pd(64.0);
        const __m256d shifter = _mm256_set1_pd(6755399441055744.0);
        const __m256i shifterBits = _mm256_castpd_si256(shifter);
        const __m256d step = _mm256_set1_pd(std::numbers::ln2 / 64.0);
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d c2 = _mm256_set1_pd(0.5);
        const __m256d c3 = _mm256_set1_pd(1.0 / 6.0);
        const __m256d c4 = _mm256_set1_pd(1.0 / 24.0);
        const __m256d c5 = _mm256_set1_pd(1.0 / 120.0);
        const __m256d signBit = _mm256_set1_pd(-0.0);
        const __m256i bias = _mm256_set1_epi64x(1023 * 64);
        const __m256i low = _mm256_set1_epi64x(63);
        const double* const steps = AccurateExp2::steps.data();
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const __m256d x = _mm256_div_pd(_mm256_cvtps_pd(_mm_loadu_ps(semitones + i)), twelve);
            // Out of the table's range (or NaN): these four take the scalar form, library and all.
            if (_mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(signBit, x), limit, _CMP_LT_OQ)) != 0xF)
            {
                for (int k = i; k < i + 4; ++k)
                    out[k] = AccurateExp2::of(static_cast<double>(semitones[k]) / 12.0);
                continue;
            }
            const __m256d scaled = _mm256_mul_pd(sixtyFour, x);
            const __m256d shifted = _mm256_add_pd(scaled, shifter);
            const __m256d k = _mm256_sub_pd(shifted, shifter);
            const __m256d t = _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(sixtyFour, x), k), step);
            __m256d p = _mm256_add_pd(c4, _mm256_mul_pd(t, c5));
            p = _mm256_add_pd(c3, _mm256_mul_pd(t, p));
            p = _mm256_add_pd(c2, _mm256_mul_pd(t, p));
            p = _mm256_add_pd(one, _mm256_mul_pd(t, p));
            p = _mm256_add_pd(one, _mm256_mul_pd(t, p));
            const __m256i whole = _mm256_sub_epi64(_mm256_castpd_si256(shifted), shifterBits);
            const __m256i power = _mm256_slli_epi64(_mm256_srli_epi64(_mm256_add_epi64(whole, bias), 6), 52);
            const __m256d entry =
                _mm256_i64gather_pd(steps, _mm256_and_si256(whole, low), static_cast<int>(sizeof(double)));
            _mm256_storeu_pd(out + i, _mm256_mul_pd(_mm256_mul_pd(entry, p), _mm256_castsi256_pd(power)));
        }
        for (; i < n; ++i)
            out[i] = AccurateExp2::of(static_cast<double>(semitones[i]) / 12.0);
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
        AccurateExp2Lanes::run(semitones, out, n);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        out[i] = of(static_cast<double>(semitones[i]) / 12.0);
}
} // namespace ovk::audio
