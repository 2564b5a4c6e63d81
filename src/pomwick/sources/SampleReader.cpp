#include "pomwick/sources/SampleReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace pomwick
{
namespace
{
constexpr int maximumTaps = 64;
constexpr double wholeSourceMipRatio = 4.0;

struct LevelChannels
{
    const std::vector<float>* left;
    const std::vector<float>* right;
    bool mono;
};

LevelChannels channelsOf(const Source& source, std::int32_t level)
{
    const bool mono = source.right.empty();
    if (level <= 0)
        return {&source.left, mono ? &source.left : &source.right, mono};
    const auto index = static_cast<std::size_t>(std::min<std::int32_t>(level, Source::mipLevelCount) - 1);
    return {&source.leftMips[index], mono ? &source.leftMips[index] : &source.rightMips[index], mono};
}

std::size_t levelFrames(const Source& source, std::int32_t level)
{
    return channelsOf(source, level).left->size();
}

// 1 / 2^level, exact, from a table: every read needs it and a division is slow.
double levelScale(std::int32_t level)
{
    static constexpr auto scales = []
    {
        std::array<double, 63> values{};
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = 1.0 / static_cast<double>(std::int64_t{1} << k);
        return values;
    }();
    return scales[static_cast<std::size_t>(std::clamp<std::int32_t>(level, 0, 62))];
}

// Wraps a frame into first..last (inclusive); the window is never empty here.
std::int64_t wrapInto(std::int64_t frame, std::int64_t first, std::int64_t last)
{
    const std::int64_t length = last - first + 1;
    return ((frame - first) % length + length) % length + first;
}

// Sum of weights[i] * samples[i] (of the weights alone for null samples). Eight running sums of
// at most 16 products each keep the additions independent (and in vector registers); their total
// is formed in double precision.
double dotNarrow(const float* weights, const float* samples, int count)
{
    float sums[8] = {};
    int i = 0;
    for (; i + 8 <= count; i += 8)
        for (int k = 0; k < 8; ++k)
            sums[k] += weights[i + k] * (samples != nullptr ? samples[i + k] : 1.0f);
    double total = 0.0;
    for (; i < count; ++i)
        total += static_cast<double>(weights[i] * (samples != nullptr ? samples[i] : 1.0f));
    for (float sum : sums)
        total += static_cast<double>(sum);
    return total;
}

#if defined(__x86_64__)
// The same sums with the eight running sums in one AVX register: the same products and additions
// in the same order (no fused ones), so the same total to the bit.
__attribute__((target("avx2"))) double dotWide(const float* weights, const float* samples, int count)
{
    __m256 sums = _mm256_setzero_ps();
    int i = 0;
    for (; i + 8 <= count; i += 8)
        sums = _mm256_add_ps(sums, _mm256_mul_ps(_mm256_loadu_ps(weights + i), _mm256_loadu_ps(samples + i)));
    double total = 0.0;
    for (; i < count; ++i)
        total += static_cast<double>(weights[i] * samples[i]);
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, sums);
    for (float sum : lanes)
        total += static_cast<double>(sum);
    return total;
}
#endif

// sin(pi x) to single precision: x is reduced to r = x - round(x) in -0.5..0.5, whose Taylor
// series to r^13 is exact to the last bit of a float there; the sign flips with every odd
// half-turn. The coefficients are shared with the vector form, which must give the same values.
constexpr double pi = 3.14159265358979323846;
constexpr double piPower(int k)
{
    double value = 1.0;
    for (int i = 0; i < k; ++i)
        value *= pi;
    return value;
}
// The series' coefficients from r^13 down to r^1.
constexpr std::array<float, 7> sinPiSeries{static_cast<float>(piPower(13) / 6227020800.0),
                                           static_cast<float>(-piPower(11) / 39916800.0),
                                           static_cast<float>(piPower(9) / 362880.0),
                                           static_cast<float>(-piPower(7) / 5040.0),
                                           static_cast<float>(piPower(5) / 120.0),
                                           static_cast<float>(-piPower(3) / 6.0),
                                           static_cast<float>(pi)};

// cos(pi r)'s series from r^12 down to r^0, exact to a float's last bit for |r| <= 0.5.
constexpr double factorial(int k)
{
    double value = 1.0;
    for (int i = 2; i <= k; ++i)
        value *= i;
    return value;
}
constexpr std::array<float, 7> cosPiSeries{static_cast<float>(piPower(12) / factorial(12)),
                                           static_cast<float>(-piPower(10) / factorial(10)),
                                           static_cast<float>(piPower(8) / factorial(8)),
                                           static_cast<float>(-piPower(6) / factorial(6)),
                                           static_cast<float>(piPower(4) / factorial(4)),
                                           static_cast<float>(-piPower(2) / factorial(2)),
                                           1.0f};

float sinPi(float x)
{
    const float k = std::nearbyint(x);
    const float r = x - k;
    const float r2 = r * r;
    float p = sinPiSeries[0];
    for (std::size_t i = 1; i < sinPiSeries.size(); ++i)
        p = p * r2 + sinPiSeries[i];
    p = p * r;
    return (static_cast<int>(k) & 1) != 0 ? -p : p;
}

// The windowed-sinc weight of a tap d frames from the read (d >= 0, d <= n): the normalised sinc
// at the cutoff (`piCutoff` = pi * cutoff) times the Blackman window over n frames,
// 0.42 + 0.5 cos + 0.08 cos 2x = 0.34 + cos * (0.5 + 0.16 cos).
float tapWeight(float d, float cutoff, float piCutoff, float inverseN)
{
    const float sinc = d == 0.0f ? 1.0f : sinPi(d * cutoff) / (d * piCutoff);
    const float c = sinPi(0.5f - d * inverseN);
    return sinc * (0.34f + c * (0.5f + 0.16f * c));
}

// The windowed-sinc weights of the 2n taps floor(x) - (n - 1) .. floor(x) + n for a read at
// floor(x) + fraction; returns their sum. Computed, not looked up: a tap's distance is its whole
// offset from the read minus the fraction, both exact in single precision, so the weights follow
// the windowed sinc to about 1e-7 (and cost half of interpolating two tables with gathers).
double tapWeightsNarrow(int n, double cutoff, double fraction, float* weights)
{
    const auto c = static_cast<float>(cutoff);
    const auto piC = static_cast<float>(pi * cutoff);
    const float inverseN = 1.0f / static_cast<float>(n);
    const auto f = static_cast<float>(fraction);
    const int count = 2 * n;
    for (int t = 0; t < count; ++t)
        weights[t] = tapWeight(std::abs(static_cast<float>(t - (n - 1)) - f), c, piC, inverseN);
    return dotNarrow(weights, nullptr, count);
}

#if defined(__x86_64__)
// The total of a vector's lanes, in double precision.
template<std::size_t N>
double laneTotal(const std::array<float, N>& lanes)
{
    double total = 0.0;
    for (float lane : lanes)
        total += static_cast<double>(lane);
    return total;
}

// sinPi for eight values, with the same operations in the same order (no fused ones).
__attribute__((target("avx2"), always_inline)) inline __m256 sinPiWide(__m256 x)
{
    const __m256 k = _mm256_round_ps(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256 r = _mm256_sub_ps(x, k);
    const __m256 r2 = _mm256_mul_ps(r, r);
    __m256 p = _mm256_set1_ps(sinPiSeries[0]);
    for (std::size_t i = 1; i < sinPiSeries.size(); ++i)
        p = _mm256_add_ps(_mm256_mul_ps(p, r2), _mm256_set1_ps(sinPiSeries[i]));
    p = _mm256_mul_ps(p, r);
    const __m256i odd = _mm256_slli_epi32(_mm256_cvtps_epi32(k), 31);
    return _mm256_xor_ps(p, _mm256_castsi256_ps(odd));
}

// The same weights eight taps at a time, on processors with AVX2: the same arithmetic as
// tapWeight, so the same weights.
__attribute__((target("avx2"))) double tapWeightsWide(int n, double cutoff, double fraction, float* weights)
{
    const __m256 c = _mm256_set1_ps(static_cast<float>(cutoff));
    const __m256 piC = _mm256_set1_ps(static_cast<float>(pi * cutoff));
    const __m256 inverseN = _mm256_set1_ps(1.0f / static_cast<float>(n));
    const __m256 f = _mm256_set1_ps(static_cast<float>(fraction));
    const __m256 signBit = _mm256_set1_ps(-0.0f);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 base = _mm256_set1_ps(0.34f);
    const __m256 slope = _mm256_set1_ps(0.16f);
    const __m256 eight = _mm256_set1_ps(8.0f);
    const auto first = static_cast<float>(-(n - 1));
    __m256 whole = _mm256_setr_ps(first, first + 1.0f, first + 2.0f, first + 3.0f, first + 4.0f, first + 5.0f,
                                  first + 6.0f, first + 7.0f);
    __m256 sum = _mm256_setzero_ps();
    for (int i = 0; i < 2 * n; i += 8)
    {
        const __m256 d = _mm256_andnot_ps(signBit, _mm256_sub_ps(whole, f));
        const __m256 ratio = _mm256_div_ps(sinPiWide(_mm256_mul_ps(d, c)), _mm256_mul_ps(d, piC));
        const __m256 sinc = _mm256_blendv_ps(ratio, one, _mm256_cmp_ps(d, zero, _CMP_EQ_OQ));
        const __m256 cosine = sinPiWide(_mm256_sub_ps(half, _mm256_mul_ps(d, inverseN)));
        const __m256 window =
            _mm256_add_ps(base, _mm256_mul_ps(cosine, _mm256_add_ps(half, _mm256_mul_ps(slope, cosine))));
        const __m256 weight = _mm256_mul_ps(sinc, window);
        _mm256_storeu_ps(weights + i, weight);
        sum = _mm256_add_ps(sum, weight);
        whole = _mm256_add_ps(whole, eight);
    }
    alignas(32) std::array<float, 8> lanes;
    _mm256_store_ps(lanes.data(), sum);
    return laneTotal(lanes);
}

// The total of sixteen lanes in double precision, added as a tree: lanes 0-3 + 4-7 and 8-11 + 12-15,
// then their sum, its halves and its pair. Widened in registers (a read's three totals each went
// through memory before, and waited for it).
__attribute__((target("avx512f"), always_inline)) inline double totalWidest(__m512 sum)
{
    // The masked forms with every lane on: the plain ones trip a false uninitialised-use warning.
    const __m256d none = _mm256_setzero_pd();
    const __m512d lanes = _mm512_castps_pd(sum);
    const __m512d low = _mm512_mask_cvtps_pd(
        _mm512_setzero_pd(), 0xFF, _mm256_castpd_ps(_mm512_mask_extractf64x4_pd(none, 0xF, lanes, 0)));
    const __m512d high = _mm512_mask_cvtps_pd(
        _mm512_setzero_pd(), 0xFF, _mm256_castpd_ps(_mm512_mask_extractf64x4_pd(none, 0xF, lanes, 1)));
    const __m256d quarters = _mm256_add_pd(_mm256_add_pd(_mm512_mask_extractf64x4_pd(none, 0xF, low, 0),
                                                         _mm512_mask_extractf64x4_pd(none, 0xF, low, 1)),
                                           _mm256_add_pd(_mm512_mask_extractf64x4_pd(none, 0xF, high, 0),
                                                         _mm512_mask_extractf64x4_pd(none, 0xF, high, 1)));
    const __m128d pair = _mm_add_pd(_mm256_castpd256_pd128(quarters), _mm256_extractf128_pd(quarters, 1));
    return _mm_cvtsd_f64(_mm_add_sd(pair, _mm_unpackhi_pd(pair, pair)));
}

// Sum of weights[i] * samples[i] sixteen at a time with fused multiply-adds (two running sums;
// the last partial run read under a mask, so nothing past the count is touched).
__attribute__((target("avx512f,fma"))) double dotWidest(const float* weights, const float* samples, int count)
{
    __m512 even = _mm512_setzero_ps();
    __m512 odd = _mm512_setzero_ps();
    int i = 0;
    for (; i + 32 <= count; i += 32)
    {
        even = _mm512_fmadd_ps(_mm512_loadu_ps(weights + i), _mm512_loadu_ps(samples + i), even);
        odd = _mm512_fmadd_ps(_mm512_loadu_ps(weights + i + 16), _mm512_loadu_ps(samples + i + 16), odd);
    }
    for (; i < count; i += 16)
    {
        const auto left = static_cast<unsigned>(std::min(count - i, 16));
        const auto mask = static_cast<__mmask16>((1u << left) - 1u);
        even = _mm512_fmadd_ps(_mm512_maskz_loadu_ps(mask, weights + i),
                               _mm512_maskz_loadu_ps(mask, samples + i), even);
    }
    return totalWidest(_mm512_add_ps(even, odd));
}

// 1 / x for sixteen values to within about 2^-28 of x's size: the 14-bit estimate and one Newton
// step. A division of sixteen lanes costs many times as long and was the weights' largest cost.
__attribute__((target("avx512f,fma"), always_inline)) inline __m512 reciprocalWidest(__m512 x)
{
    const __m512 estimate = _mm512_mask_rcp14_ps(x, 0xFFFF, x);
    return _mm512_mul_ps(estimate, _mm512_fnmadd_ps(x, estimate, _mm512_set1_ps(2.0f)));
}

// Sixteen taps' windowed-sinc weights from sin(pi c d), the window's cos(pi d / n) and the
// distances d: the sinc by a reciprocal (1 where d is 0, which only the block at the read can
// hold: `atRead`), times the Blackman window 0.34 + cos (0.5 + 0.16 cos).
__attribute__((target("avx512f,fma"), always_inline)) inline __m512
windowedSincWidest(__m512 numerator, __m512 cosine, __m512 d, __m512 piC, bool atRead)
{
    __m512 sinc = _mm512_mul_ps(numerator, reciprocalWidest(_mm512_mul_ps(d, piC)));
    if (atRead)
        sinc = _mm512_mask_blend_ps(_mm512_cmp_ps_mask(d, _mm512_setzero_ps(), _CMP_EQ_OQ), sinc,
                                    _mm512_set1_ps(1.0f));
    const __m512 window = _mm512_fmadd_ps(
        cosine, _mm512_fmadd_ps(_mm512_set1_ps(0.16f), cosine, _mm512_set1_ps(0.5f)), _mm512_set1_ps(0.34f));
    return _mm512_mul_ps(sinc, window);
}

// The window's angle terms for the half-widths the sixteen-lane weights serve (16, 32, 48, 64):
// sin and cos of pi l / n (l = 0 .. 15) and of 16 pi j / n (j = 0 .. 3), made once at load.
struct WindowTerms
{
    std::array<float, 16> laneSin{}, laneCos{};
    std::array<float, 4> blockSin{}, blockCos{};
};

const std::array<WindowTerms, 4> windowTerms = []
{
    std::array<WindowTerms, 4> all{};
    for (std::size_t k = 0; k < all.size(); ++k)
    {
        const double n = 16.0 * static_cast<double>(k + 1);
        for (std::size_t l = 0; l < 16; ++l)
        {
            all[k].laneSin[l] = static_cast<float>(std::sin(pi * static_cast<double>(l) / n));
            all[k].laneCos[l] = static_cast<float>(std::cos(pi * static_cast<double>(l) / n));
        }
        for (std::size_t j = 0; j < 4; ++j)
        {
            all[k].blockSin[j] = static_cast<float>(std::sin(16.0 * pi * static_cast<double>(j) / n));
            all[k].blockCos[j] = static_cast<float>(std::cos(16.0 * pi * static_cast<double>(j) / n));
        }
    }
    return all;
}();

// A series k0 y^6 + k1 y^5 + .. + k6 in Estrin's form, (k0 y^2 + k1 y + k2) y^4 + (k3 y + k4) y^2 +
// k5 y + k6, from y, y^2 and y^4: three multiply-adds after y^4 instead of Horner's six in a row
// (every read waits on its sines: a read that makes its weights, 65.6 -> 62.5 ns).
__attribute__((target("avx512f,fma"), always_inline)) inline __m512
seriesWidest(const std::array<float, 7>& k, __m512 y, __m512 y2, __m512 y4)
{
    const __m512 low = _mm512_fmadd_ps(_mm512_fmadd_ps(_mm512_set1_ps(k[3]), y, _mm512_set1_ps(k[4])), y2,
                                       _mm512_fmadd_ps(_mm512_set1_ps(k[5]), y, _mm512_set1_ps(k[6])));
    const __m512 high = _mm512_fmadd_ps(_mm512_set1_ps(k[0]), y2,
                                        _mm512_fmadd_ps(_mm512_set1_ps(k[1]), y, _mm512_set1_ps(k[2])));
    return _mm512_fmadd_ps(high, y4, low);
}

// sin and cos of pi x for sixteen values from one reduction, with fused multiply-adds (so within a
// unit in the last place of sinPi, not the same to the bit): x is reduced to r in -0.5 .. 0.5,
// whose series are exact to a float's last bit there, and odd half-turns flip both.
__attribute__((target("avx512f,fma"), always_inline)) inline void sinCosPiWidest(__m512 x, __m512& sine,
                                                                                 __m512& cosine)
{
    // The masked forms with every lane on: the plain ones trip a false uninitialised-use warning.
    const __mmask16 all = 0xFFFF;
    const __m512i none = _mm512_setzero_si512();
    const __m512 k = _mm512_mask_roundscale_ps(x, all, x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m512 r = _mm512_sub_ps(x, k);
    const __m512 r2 = _mm512_mul_ps(r, r);
    const __m512 r4 = _mm512_mul_ps(r2, r2);
    const __m512 r8 = _mm512_mul_ps(r4, r4);
    const __m512 p = _mm512_mul_ps(seriesWidest(sinPiSeries, r2, r4, r8), r);
    const __m512 q = seriesWidest(cosPiSeries, r2, r4, r8);
    const __m512i odd = _mm512_mask_slli_epi32(none, all, _mm512_mask_cvtps_epi32(none, all, k), 31);
    sine = _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(p), odd));
    cosine = _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(q), odd));
}

// Lane `i` of `v` in every lane (the masked form: the plain one trips a false uninitialised-use warning).
__attribute__((target("avx512f"), always_inline)) inline __m512 laneWidest(__m512 v, int i)
{
    return _mm512_mask_permutexvar_ps(v, 0xFFFF, _mm512_set1_epi32(i), v);
}

// Where the frames of a run of taps are summed as the weights are made: `left` (and `right`, unless
// null) start at the run's first tap; the lanes' products gather in `leftSum` and `rightSum`.
struct TapFrames
{
    const float* left = nullptr;
    const float* right = nullptr;
    __m512 leftSum;
    __m512 rightSum;
};

// The weights of the distances m + e (m = 0 .. n - 1, 0 <= e <= 1) from a read, by angle
// addition: with m = 16 j + l, sin(pi c (m + e)) = sin(pi c (l + e)) cos(16 pi c j) +
// cos(pi c (l + e)) sin(16 pi c j) (lanes j + 1 of `blockSines`, `blockCosines`), and the window's
// cosine likewise from the window's terms turned by e's angle (`windowSinE`, `windowCosE`). So a
// run of n weights costs one sine and cosine of sixteen lanes, and every weight a few multiply-
// adds and a reciprocal instead of two sines and a division. Where a later block's sum cancels,
// its error is divided by the distance (at least 16). The weights run from `at` upwards, or
// downwards (the taps before the read) when `reversed`: stored there in `weights` when it is not
// null, and weighed against the frames there when `frames` is not null; returns the lanes' sums.
__attribute__((target("avx512f,fma"), always_inline)) inline __m512
weighDistances(int n, float e, __m512 windowSinE, __m512 windowCosE, __m512 blockSines, __m512 blockCosines,
               const WindowTerms& window, float cutoff, __m512 piC, int at, bool reversed, float* weights,
               TapFrames* frames)
{
    const __m512i reverse = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512 lanes = _mm512_add_ps(_mm512_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f,
                                                      9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f),
                                       _mm512_set1_ps(e));
    __m512 sinLane, cosLane;
    sinCosPiWidest(_mm512_mul_ps(lanes, _mm512_set1_ps(cutoff)), sinLane, cosLane);
    const __m512 ws = _mm512_loadu_ps(window.laneSin.data());
    const __m512 wc = _mm512_loadu_ps(window.laneCos.data());
    const __m512 p = windowCosE, q = windowSinE;
    const __m512 windowSinLane = _mm512_fmadd_ps(ws, p, _mm512_mul_ps(wc, q));
    const __m512 windowCosLane = _mm512_fmsub_ps(wc, p, _mm512_mul_ps(ws, q));
    __m512 sum = _mm512_setzero_ps();
    for (int j = 0; j < n / 16; ++j)
    {
        const auto k = static_cast<std::size_t>(j);
        const __m512 d = _mm512_add_ps(lanes, _mm512_set1_ps(static_cast<float>(16 * j)));
        __m512 numerator = sinLane;
        __m512 cosine = windowCosLane;
        if (j > 0)
        {
            numerator = _mm512_fmadd_ps(sinLane, laneWidest(blockCosines, j + 1),
                                        _mm512_mul_ps(cosLane, laneWidest(blockSines, j + 1)));
            cosine = _mm512_fmsub_ps(windowCosLane, _mm512_set1_ps(window.blockCos[k]),
                                     _mm512_mul_ps(windowSinLane, _mm512_set1_ps(window.blockSin[k])));
        }
        __m512 weight = windowedSincWidest(numerator, cosine, d, piC, j == 0);
        const int from = reversed ? at - 16 * (j + 1) : at + 16 * j;
        if (reversed)
            weight = _mm512_mask_permutexvar_ps(weight, 0xFFFF, reverse, weight);
        if (weights != nullptr)
            _mm512_storeu_ps(weights + from, weight);
        if (frames != nullptr)
        {
            frames->leftSum = _mm512_fmadd_ps(weight, _mm512_loadu_ps(frames->left + from), frames->leftSum);
            if (frames->right != nullptr)
                frames->rightSum =
                    _mm512_fmadd_ps(weight, _mm512_loadu_ps(frames->right + from), frames->rightSum);
        }
        sum = _mm512_add_ps(sum, weight);
    }
    return sum;
}

// The weights of the 2n taps of a read sixteen at a time on processors with AVX-512 (n a multiple
// of 16, at most 64): the taps after the read lie 1 - fraction + m away, those before it
// fraction + m, so both halves are runs of distances. Five sixteen-lane sines per read instead of
// two per tap, and no division: the tap weights were the largest share of an Object layer's cost.
// Stored in `weights` and weighed against `frames` as weighDistances does; returns the lanes' sums.
__attribute__((target("avx512f,fma"), always_inline)) inline __m512
weighTapsWidest(int n, double cutoff, double fraction, float* weights, TapFrames* frames)
{
    const WindowTerms& window = windowTerms[static_cast<std::size_t>(n / 16 - 1)];
    const auto c = static_cast<float>(cutoff);
    const float inverseN = 1.0f / static_cast<float>(n);
    // 1 - fraction is exact in double; its float is the nearest to the true distance.
    const auto before = static_cast<float>(fraction);
    const auto after = static_cast<float>(1.0 - fraction);
    // The blocks' turns 16 c j (j = 1 .. 3) reduced to -0.5 .. 0.5 in double precision, so their
    // sines keep single precision however far a block lies; an odd number of half-turns flips
    // both the sine and the cosine.
    const __m256d turns =
        _mm256_mul_pd(_mm256_set1_pd(16.0 * static_cast<double>(c)), _mm256_setr_pd(1.0, 2.0, 3.0, 0.0));
    const __m256d wholeTurns = _mm256_round_pd(turns, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    // Lanes 2 .. 4 take the blocks' rests and their half-turns' signs, kept in registers (through
    // memory and a scalar loop, the blocks waited for them).
    const __mmask16 blocks = 0b11100;
    const __m512i toBlocks = _mm512_setr_epi32(0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m512 rest = _mm512_maskz_permutexvar_ps(
        blocks, toBlocks, _mm512_zextps128_ps512(_mm256_cvtpd_ps(_mm256_sub_pd(turns, wholeTurns))));
    const __m512i odd =
        _mm512_maskz_slli_epi32(blocks,
                                _mm512_maskz_permutexvar_epi32(
                                    blocks, toBlocks, _mm512_zextsi128_si512(_mm256_cvtpd_epi32(wholeTurns))),
                                31);
    __m512 sines, cosines;
    sinCosPiWidest(
        _mm512_mask_blend_ps(blocks,
                             _mm512_setr_ps(before * inverseN, after * inverseN, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f),
                             rest),
        sines, cosines);
    sines = _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(sines), odd));
    cosines = _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(cosines), odd));
    const __m512 piC = _mm512_set1_ps(static_cast<float>(pi * cutoff));
    // The halves gather their frames apart, so neither waits for the other's sums.
    TapFrames later;
    if (frames != nullptr)
        later = {frames->left, frames->right, _mm512_setzero_ps(), _mm512_setzero_ps()};
    const __m512 sum = _mm512_add_ps(weighDistances(n, before, laneWidest(sines, 0), laneWidest(cosines, 0),
                                                    sines, cosines, window, c, piC, n, true, weights, frames),
                                     weighDistances(n, after, laneWidest(sines, 1), laneWidest(cosines, 1),
                                                    sines, cosines, window, c, piC, n, false, weights,
                                                    frames != nullptr ? &later : nullptr));
    if (frames != nullptr)
    {
        frames->leftSum = _mm512_add_ps(frames->leftSum, later.leftSum);
        frames->rightSum = _mm512_add_ps(frames->rightSum, later.rightSum);
    }
    return sum;
}

__attribute__((target("avx512f,fma"))) double tapWeightsWidest(int n, double cutoff, double fraction,
                                                               float* weights)
{
    return totalWidest(weighTapsWidest(n, cutoff, fraction, weights, nullptr));
}

// A read's windowed-sinc sums of the 2n frames from `left` (and `right`, unless null) with the
// weights' sum, in one pass that makes the weights as tapWeightsWidest does and weighs the frames
// at once (no weights stored and read again): a read without kept terms (the first of a note, a
// cutoff that jumps, a grain) pays for its weights.
__attribute__((target("avx512f,fma"))) void weighAndSumMoving(int n, double cutoff, double fraction,
                                                              const float* left, const float* right,
                                                              std::array<double, 3>& sums)
{
    TapFrames frames{left, right, _mm512_setzero_ps(), _mm512_setzero_ps()};
    // The half-widths plans choose as constants, so that each block is laid out apart.
    const __m512 weightSum = n == 32   ? weighTapsWidest(32, cutoff, fraction, nullptr, &frames)
                             : n == 64 ? weighTapsWidest(64, cutoff, fraction, nullptr, &frames)
                                       : weighTapsWidest(n, cutoff, fraction, nullptr, &frames);
    sums = {totalWidest(frames.leftSum), right != nullptr ? totalWidest(frames.rightSum) : 0.0,
            totalWidest(weightSum)};
}

// By tap, for the half-widths the sixteen-lane reads serve (16, 32, 48, 64): the whole part m of
// the tap's distance (n - 1 - t before the read, t - n after it) and sin and cos of pi m / n,
// the window's angle at it. Made once at load.
struct TapTerms
{
    alignas(64) std::array<float, 128> whole{};
    alignas(64) std::array<float, 128> windowSin{};
    alignas(64) std::array<float, 128> windowCos{};
};

int wholeDistance(int t, int n)
{
    return t < n ? n - 1 - t : t - n;
}

const std::array<TapTerms, 4> tapTerms = []
{
    std::array<TapTerms, 4> all{};
    for (std::size_t k = 0; k < all.size(); ++k)
    {
        const int n = 16 * static_cast<int>(k + 1);
        for (int t = 0; t < 2 * n; ++t)
        {
            const auto m = static_cast<double>(wholeDistance(t, n));
            const auto i = static_cast<std::size_t>(t);
            all[k].whole[i] = static_cast<float>(m);
            all[k].windowSin[i] = static_cast<float>(std::sin(pi * m / n));
            all[k].windowCos[i] = static_cast<float>(std::cos(pi * m / n));
        }
    }
    return all;
}();

// sin and cos of pi c m for the whole distances m = 0 .. n - 1, reduced in double precision (so
// they keep single precision however far a tap lies), stored by tap for both halves.
__attribute__((target("avx512f,fma"))) void makeSincTerms(int n, double cutoff,
                                                          SampleReader::SincTerms& terms)
{
    const auto c = static_cast<double>(static_cast<float>(cutoff));
    for (int m = 0; m < n; m += 16)
    {
        alignas(64) std::array<double, 16> turns;
        for (int l = 0; l < 16; ++l)
            turns[static_cast<std::size_t>(l)] = c * static_cast<double>(m + l);
        alignas(64) std::array<float, 16> rest, sines, cosines;
        alignas(64) std::array<std::int32_t, 16> halfTurns;
        for (std::size_t l = 0; l < 16; ++l)
        {
            const double whole = std::nearbyint(turns[l]);
            rest[l] = static_cast<float>(turns[l] - whole);
            halfTurns[l] = static_cast<std::int32_t>(whole);
        }
        __m512 s, co;
        sinCosPiWidest(_mm512_load_ps(rest.data()), s, co);
        _mm512_store_ps(sines.data(), s);
        _mm512_store_ps(cosines.data(), co);
        for (int l = 0; l < 16; ++l)
        {
            const auto i = static_cast<std::size_t>(l);
            const float flip = (halfTurns[i] & 1) != 0 ? -1.0f : 1.0f;
            const auto before = static_cast<std::size_t>(n - 1 - (m + l));
            const auto after = static_cast<std::size_t>(n + m + l);
            terms.sine[before] = terms.sine[after] = flip * sines[i];
            terms.cosine[before] = terms.cosine[after] = flip * cosines[i];
        }
    }
}

// What the one-pass sums need of each read's fraction past its frame: e (the fraction for the
// taps before the read, 1 - fraction for those after it) and sin and cos of pi c e and pi e / n,
// for up to sixteen reads ([0] before, [1] after, then the read). Left unset until made: only the
// reads made are read, and clearing its 640 bytes cost a loop read as much as its angles.
struct ReadAngles
{
    std::array<std::array<float, 16>, 2> e, sinE, cosE, windowSinE, windowCosE;
};

// The distances e of `count` reads from their fractions (the lanes past the count read 0).
void readDistances(const double* fractions, int count, ReadAngles& angles)
{
    for (int k = 0; k < 16; ++k)
    {
        const auto i = static_cast<std::size_t>(k);
        const double fraction = k < count ? fractions[k] : 0.0;
        angles.e[0][i] = static_cast<float>(fraction);
        // 1 - fraction is exact in double; its float is the nearest to the true distance.
        angles.e[1][i] = static_cast<float>(1.0 - fraction);
    }
}

// The angles of sixteen reads from their distances, each lane with its cutoff `c` and 1 / n.
__attribute__((target("avx512f,fma"), always_inline)) inline void laneAngles(__m512 c, __m512 inverseN,
                                                                             ReadAngles& angles)
{
    __m512 s, co;
    for (std::size_t h = 0; h < 2; ++h)
    {
        const __m512 e = _mm512_loadu_ps(angles.e[h].data());
        sinCosPiWidest(_mm512_mul_ps(e, c), s, co);
        _mm512_storeu_ps(angles.sinE[h].data(), s);
        _mm512_storeu_ps(angles.cosE[h].data(), co);
        sinCosPiWidest(_mm512_mul_ps(e, inverseN), s, co);
        _mm512_storeu_ps(angles.windowSinE[h].data(), s);
        _mm512_storeu_ps(angles.windowCosE[h].data(), co);
    }
}

// The angles of `count` reads (1 .. 16): a single read's four angles take one sine and cosine of
// sixteen lanes, a run's four; every lane is the same arithmetic, so both give the same values.
__attribute__((target("avx512f,fma"))) void readAnglesWidest(int n, double cutoff, const double* fractions,
                                                             int count, ReadAngles& angles)
{
    const auto c = static_cast<float>(cutoff);
    const float inverseN = 1.0f / static_cast<float>(n);
    readDistances(fractions, count, angles);
    __m512 s, co;
    if (count == 1)
    {
        const float before = angles.e[0][0], after = angles.e[1][0];
        sinCosPiWidest(_mm512_setr_ps(before * c, after * c, before * inverseN, after * inverseN, 0.0f, 0.0f,
                                      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f),
                       s, co);
        alignas(64) std::array<float, 16> sines, cosines;
        _mm512_store_ps(sines.data(), s);
        _mm512_store_ps(cosines.data(), co);
        for (std::size_t h = 0; h < 2; ++h)
        {
            angles.sinE[h][0] = sines[h];
            angles.cosE[h][0] = cosines[h];
            angles.windowSinE[h][0] = sines[h + 2];
            angles.windowCosE[h][0] = cosines[h + 2];
        }
        return;
    }
    laneAngles(_mm512_set1_ps(c), _mm512_set1_ps(inverseN), angles);
}

// The same for reads that each take their own cutoff (a moving pitch's).
__attribute__((target("avx512f,fma"))) void
readAnglesWidest(int n, const double* cutoffs, const double* fractions, int count, ReadAngles& angles)
{
    readDistances(fractions, count, angles);
    alignas(64) std::array<float, 16> c{};
    for (int k = 0; k < count; ++k)
        c[static_cast<std::size_t>(k)] = static_cast<float>(cutoffs[k]);
    laneAngles(_mm512_load_ps(c.data()), _mm512_set1_ps(1.0f / static_cast<float>(n)), angles);
}

// The windowed-sinc sums of the 2n frames from `left` (and `right`, unless null) around read
// `read` of `angles`, and of the weights, sixteen lanes each (`sums`: left, right, weights), all in
// one pass over the taps: a tap m + e away has sin(pi c (m + e)) = sin(pi c m) cos(pi c e) +
// cos(pi c m) sin(pi c e) from the plan's terms, and its window's cosine likewise from the tap
// terms, so a read costs a few multiply-adds and a reciprocal per tap (a held Object note's
// largest cost, read by read).
struct LaneSums
{
    __m512 left, right, weights;
};

// One read's angles for the taps on one side of it, in every lane.
struct HalfAngles
{
    __m512 e, sinE, cosE, windowSinE, windowCosE;
};

// `half(h)` gives the angles of the taps before the read (h = 0) and after it (h = 1), made as the
// pass reaches them (so that a run's reads keep them in registers).
// `terms(t)` gives sin and cos of pi c m by tap for the sixteen taps from tap t.
template<typename Half, typename Terms>
__attribute__((target("avx512f,fma"), always_inline)) inline LaneSums
weighAndSumHalves(int n, double cutoff, const Half& half, const Terms& terms, const float* left,
                  const float* right)
{
    const TapTerms& taps = tapTerms[static_cast<std::size_t>(n / 16 - 1)];
    const __m512 piC = _mm512_set1_ps(static_cast<float>(pi * cutoff));
    __m512 weightSum = _mm512_setzero_ps(), leftSum = _mm512_setzero_ps(), rightSum = _mm512_setzero_ps();
    // Taps 0 .. n - 1 lie before the read (h = 0), n .. 2n - 1 after it (h = 1).
    for (std::size_t h = 0; h < 2; ++h)
    {
        const HalfAngles angles = half(h);
        const int end = static_cast<int>(h + 1) * n;
        for (int t = static_cast<int>(h) * n; t < end; t += 16)
        {
            const auto i = static_cast<std::size_t>(t);
            const __m512 d = _mm512_add_ps(_mm512_load_ps(&taps.whole[i]), angles.e);
            const auto [sine, cosine0] = terms(i);
            const __m512 numerator = _mm512_fmadd_ps(sine, angles.cosE, _mm512_mul_ps(cosine0, angles.sinE));
            const __m512 cosine =
                _mm512_fmsub_ps(_mm512_load_ps(&taps.windowCos[i]), angles.windowCosE,
                                _mm512_mul_ps(_mm512_load_ps(&taps.windowSin[i]), angles.windowSinE));
            const __m512 weight = windowedSincWidest(numerator, cosine, d, piC, h == 0);
            weightSum = _mm512_add_ps(weightSum, weight);
            leftSum = _mm512_fmadd_ps(weight, _mm512_loadu_ps(left + t), leftSum);
            if (right != nullptr)
                rightSum = _mm512_fmadd_ps(weight, _mm512_loadu_ps(right + t), rightSum);
        }
    }
    return {leftSum, rightSum, weightSum};
}

// Read `read` of a run's angles.
struct RunHalf
{
    const ReadAngles& angles;
    std::size_t read;
    __attribute__((target("avx512f"), always_inline)) HalfAngles operator()(std::size_t h) const
    {
        return {_mm512_set1_ps(angles.e[h][read]), _mm512_set1_ps(angles.sinE[h][read]),
                _mm512_set1_ps(angles.cosE[h][read]), _mm512_set1_ps(angles.windowSinE[h][read]),
                _mm512_set1_ps(angles.windowCosE[h][read])};
    }
};

// sin and cos of pi c m for sixteen taps.
struct TermBlock
{
    __m512 sine, cosine;
};

// Terms as they are stored, by tap: kept ones, or kept ones turned (SincTerms).
struct StoredTerms
{
    const float* sines;
    const float* cosines;
    __attribute__((target("avx512f"), always_inline)) TermBlock operator()(std::size_t t) const
    {
        return {_mm512_load_ps(sines + t), _mm512_load_ps(cosines + t)};
    }
};

__attribute__((target("avx512f,fma"), always_inline)) inline LaneSums
weighAndSumWidest(int n, double cutoff, const ReadAngles& angles, std::size_t read,
                  const SampleReader::SincTerms& terms, const float* left, const float* right)
{
    return weighAndSumHalves(n, cutoff, RunHalf{angles, read},
                             StoredTerms{terms.sine.data(), terms.cosine.data()}, left, right);
}

// A single read's angles, computed where they are used: the lanes of readAnglesWidest's sine and
// cosine for one read (so the same values), spread by permutes: no angles stored and loaded again,
// and no run's lanes cleared.
struct SingleHalf
{
    __m512 before, after, sine, cosine;
    __attribute__((target("avx512f"), always_inline)) HalfAngles operator()(std::size_t h) const
    {
        const auto i = static_cast<int>(h);
        return {h == 0 ? before : after, laneWidest(sine, i), laneWidest(cosine, i), laneWidest(sine, i + 2),
                laneWidest(cosine, i + 2)};
    }
};

__attribute__((target("avx512f,fma"), always_inline)) inline SingleHalf singleReadAngles(int n, double cutoff,
                                                                                         double fraction)
{
    const auto c = static_cast<float>(cutoff);
    const float inverseN = 1.0f / static_cast<float>(n);
    const auto before = static_cast<float>(fraction);
    const auto after = static_cast<float>(1.0 - fraction);
    __m512 s, co;
    sinCosPiWidest(_mm512_setr_ps(before * c, after * c, before * inverseN, after * inverseN, 0.0f, 0.0f,
                                  0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f),
                   s, co);
    return {_mm512_set1_ps(before), _mm512_set1_ps(after), s, co};
}

// The total of one read's sixteen lanes: lane i with lane i + 8, then with i + 4, then pairs, the
// order sixteenTotals keeps for each of its vectors, so a read alone and in a run sum the same.
// (The masked forms with every lane on: the plain ones trip a false uninitialised-use warning.)
#define POMWICK_QUARTERS(a, b, imm) _mm512_mask_shuffle_f32x4(a, 0xFFFF, a, b, imm)
#define POMWICK_PAIRS(a, b, imm) _mm512_mask_shuffle_ps(a, 0xFFFF, a, b, imm)
__attribute__((target("avx512f"), always_inline)) inline float laneTotalWidest(__m512 v)
{
    const __m512 halves = _mm512_add_ps(v, POMWICK_QUARTERS(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m128 none = _mm_setzero_ps();
    const __m128 s8 = _mm_add_ps(_mm512_mask_extractf32x4_ps(none, 0xF, halves, 0),
                                 _mm512_mask_extractf32x4_ps(none, 0xF, halves, 1));
    const __m128 s2 = _mm_add_ps(s8, _mm_movehl_ps(s8, s8));
    return _mm_cvtss_f32(_mm_add_ss(s2, _mm_shuffle_ps(s2, s2, 1)));
}

// The totals of sixteen vectors, total k in lane k, added in laneTotalWidest's order: four rounds of
// pairwise shuffles and adds serve all sixteen (a run's reads shared the cost of their sums).
__attribute__((target("avx512f"))) __m512 sixteenTotals(const __m512* v)
{
    // Lane i + lane i + 8: vector 2k's in the low half of t[k], 2k + 1's in the high half.
    __m512 t[8];
    for (std::size_t k = 0; k < 8; ++k)
        t[k] = _mm512_add_ps(POMWICK_QUARTERS(v[2 * k], v[2 * k + 1], _MM_SHUFFLE(1, 0, 1, 0)),
                             POMWICK_QUARTERS(v[2 * k], v[2 * k + 1], _MM_SHUFFLE(3, 2, 3, 2)));
    // Then lane i + lane i + 4: quarter q of u[k] holds vector 4k + q's four sums.
    __m512 u[4];
    for (std::size_t k = 0; k < 4; ++k)
        u[k] = _mm512_add_ps(POMWICK_QUARTERS(t[2 * k], t[2 * k + 1], _MM_SHUFFLE(2, 0, 2, 0)),
                             POMWICK_QUARTERS(t[2 * k], t[2 * k + 1], _MM_SHUFFLE(3, 1, 3, 1)));
    // Then [a + c, b + d]: quarter q of w[k] holds vectors 8k + q's and 8k + 4 + q's pairs.
    __m512 w[2];
    for (std::size_t k = 0; k < 2; ++k)
        w[k] = _mm512_add_ps(POMWICK_PAIRS(u[2 * k], u[2 * k + 1], _MM_SHUFFLE(1, 0, 1, 0)),
                             POMWICK_PAIRS(u[2 * k], u[2 * k + 1], _MM_SHUFFLE(3, 2, 3, 2)));
    // Then the pairs: lane 4q + j holds vector q + 4j's total, put back in order.
    const __m512 totals = _mm512_add_ps(POMWICK_PAIRS(w[0], w[1], _MM_SHUFFLE(2, 0, 2, 0)),
                                        POMWICK_PAIRS(w[0], w[1], _MM_SHUFFLE(3, 1, 3, 1)));
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm512_mask_permutexvar_ps(totals, 0xFFFF, order, totals);
}
#undef POMWICK_QUARTERS
#undef POMWICK_PAIRS

// Decided once, while the program loads, so the audio thread never asks.
const bool wideWeights = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}();
const bool widestWeights = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma");
}();
#endif

// Whether the sixteen-lane weights serve a half-width on this processor.
bool turnsTaps(int taps)
{
#if defined(__x86_64__)
    return widestWeights && taps % 16 == 0 && taps > 0 && taps <= 64;
#else
    (void)taps;
    return false;
#endif
}

double dot(const float* weights, const float* samples, int count)
{
#if defined(__x86_64__)
    if (widestWeights && samples != nullptr)
        return dotWidest(weights, samples, count);
    if (wideWeights && samples != nullptr)
        return dotWide(weights, samples, count);
#endif
    return dotNarrow(weights, samples, count);
}

// Whether `terms` serve a read of this cutoff and half-width, made now when the last read asked
// for the same ones.
bool sincTermsReady(SampleReader::SincTerms& terms, double cutoff, int n)
{
#if defined(__x86_64__)
    if (terms.cutoff == cutoff && terms.taps == n)
        return true;
    if (turnsTaps(n) && terms.pendingCutoff == cutoff && terms.pendingTaps == n)
    {
        makeSincTerms(n, cutoff, terms);
        terms.cutoff = cutoff;
        terms.taps = n;
        terms.turnedCutoff = -1.0;
        terms.lastTurn = -1.0;
        return true;
    }
    terms.pendingCutoff = cutoff;
    terms.pendingTaps = n;
#else
    (void)terms;
    (void)cutoff;
    (void)n;
#endif
    return false;
}

#if defined(__x86_64__)
// The largest turn pi (c - c0) m the kept terms take: its series below, to a^4 for the cosine and
// a^5 for the sine, leave out at most a^6 / 720 = 6.7e-9 there (under 1e-8); the reads under a
// moving cutoff stay within 3.3e-7 of the windowed sinc, as with terms made for their cutoff.
constexpr double largestTurn = 0.13;

// The float cutoff's turn per whole distance from the kept terms' cutoff, in double precision.
double turnStep(double cutoff, double from)
{
    return pi *
           (static_cast<double>(static_cast<float>(cutoff)) - static_cast<double>(static_cast<float>(from)));
}

bool turnable(int n, double cutoff, double from)
{
    return std::abs(turnStep(cutoff, from)) * static_cast<double>(n - 1) <= largestTurn;
}

// The kept terms turned to a nearby cutoff: sin(pi c m) = sin(pi c0 m) cos a + cos(pi c0 m) sin a with
// a = pi (c - c0) m, cos a and sin a by their short series. A cutoff that moves a little every
// sample (a pitch LFO) then reads as one whose terms are kept, instead of making every weight
// (sixteen layers under a vibrato: 1325 -> 1173 ns a sample). Made by block of sixteen taps inside
// the read that takes them, not stored in the kept terms: a cutoff that moves every sample turns
// them for one read only (with every layer on, the turning and the read 11.0 -> 10.4 % of a held
// note's cost; see sincTermsFor for a cutoff read twice).
struct TurnedTerms
{
    __m512 sine[2 * maximumTaps / 16], cosine[2 * maximumTaps / 16];
    __attribute__((target("avx512f"), always_inline)) TermBlock operator()(std::size_t t) const
    {
        return {sine[t / 16], cosine[t / 16]};
    }
};

__attribute__((target("avx512f,fma"), always_inline)) inline TurnedTerms
turnedTerms(int n, double cutoff, const SampleReader::SincTerms& terms)
{
    const __m512 step = _mm512_set1_ps(static_cast<float>(turnStep(cutoff, terms.cutoff)));
    const __m512 lanes = _mm512_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f,
                                        11.0f, 12.0f, 13.0f, 14.0f, 15.0f);
    const __m512i reverse = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512 one = _mm512_set1_ps(1.0f);
    TurnedTerms turned;
    for (int m = 0; m < n; m += 16)
    {
        const __m512 a = _mm512_mul_ps(_mm512_add_ps(lanes, _mm512_set1_ps(static_cast<float>(m))), step);
        const __m512 a2 = _mm512_mul_ps(a, a);
        const __m512 cosA = _mm512_fmadd_ps(
            _mm512_fmadd_ps(a2, _mm512_set1_ps(1.0f / 24.0f), _mm512_set1_ps(-0.5f)), a2, one);
        const __m512 sinA = _mm512_mul_ps(
            a,
            _mm512_fmadd_ps(_mm512_fmadd_ps(a2, _mm512_set1_ps(1.0f / 120.0f), _mm512_set1_ps(-1.0f / 6.0f)),
                            a2, one));
        // The taps after the read hold the distances m .. m + 15 in order; those before, reversed.
        const auto after = static_cast<std::size_t>(n + m);
        const __m512 s0 = _mm512_load_ps(&terms.sine[after]);
        const __m512 c0 = _mm512_load_ps(&terms.cosine[after]);
        const __m512 s = _mm512_fmadd_ps(s0, cosA, _mm512_mul_ps(c0, sinA));
        const __m512 c = _mm512_fmsub_ps(c0, cosA, _mm512_mul_ps(s0, sinA));
        turned.sine[after / 16] = s;
        turned.cosine[after / 16] = c;
        const auto before = static_cast<std::size_t>(n - 16 - m) / 16;
        turned.sine[before] = _mm512_mask_permutexvar_ps(s, 0xFFFF, reverse, s);
        turned.cosine[before] = _mm512_mask_permutexvar_ps(c, 0xFFFF, reverse, c);
    }
    return turned;
}

// The turned terms stored in `terms`, for the reads that follow at the same cutoff.
__attribute__((target("avx512f,fma"))) void storeTurnedTerms(int n, double cutoff,
                                                             SampleReader::SincTerms& terms)
{
    const TurnedTerms turned = turnedTerms(n, cutoff, terms);
    for (int t = 0; t < 2 * n; t += 16)
    {
        const auto i = static_cast<std::size_t>(t);
        _mm512_store_ps(&terms.turnedSine[i], turned.sine[i / 16]);
        _mm512_store_ps(&terms.turnedCosine[i], turned.cosine[i / 16]);
    }
    terms.turnedCutoff = cutoff;
}

// Which terms a single read takes: none (it makes its weights), the kept ones, the kept ones turned
// and stored, or the kept ones turned for this read alone.
enum class TermsUse
{
    none,
    kept,
    stored,
    turn
};

// What a single read of this cutoff and half-width does with the terms: takes kept ones made for
// it, turns kept ones to it when it lies close (notes its cutoff, or stores the turned terms when a
// second read asks for the same cutoff, or takes them stored), makes them now when the last read's
// cutoff lay close (a moving cutoff that moves slowly), or notes its cutoff for the next read.
enum class TermsStep
{
    kept,
    stored,
    turn,
    storeTurned,
    make,
    note
};

__attribute__((always_inline)) inline TermsStep sincTermsStep(const SampleReader::SincTerms& terms,
                                                              double cutoff, int n)
{
    if (terms.cutoff == cutoff && terms.taps == n)
        return TermsStep::kept;
    if (terms.taps == n && terms.cutoff >= 0.0 && turnable(n, cutoff, terms.cutoff))
        return terms.turnedCutoff == cutoff ? TermsStep::stored
               : terms.lastTurn == cutoff   ? TermsStep::storeTurned
                                            : TermsStep::turn;
    if (terms.pendingTaps == n && terms.pendingCutoff >= 0.0 &&
        (terms.pendingCutoff == cutoff || turnable(n, cutoff, terms.pendingCutoff)))
        return TermsStep::make;
    return TermsStep::note;
}

// The terms a single read of this cutoff and half-width takes, made or noted as sincTermsStep tells.
__attribute__((always_inline)) inline TermsUse sincTermsFor(SampleReader::SincTerms& terms, double cutoff,
                                                            int n)
{
    switch (sincTermsStep(terms, cutoff, n))
    {
    case TermsStep::kept:
        return TermsUse::kept;
    case TermsStep::stored:
        return TermsUse::stored;
    case TermsStep::storeTurned:
        storeTurnedTerms(n, cutoff, terms);
        return TermsUse::stored;
    case TermsStep::turn:
        terms.lastTurn = cutoff;
        return TermsUse::turn;
    case TermsStep::make:
        makeSincTerms(n, cutoff, terms);
        terms.cutoff = cutoff;
        terms.taps = n;
        terms.turnedCutoff = -1.0;
        terms.lastTurn = -1.0;
        return TermsUse::kept;
    case TermsStep::note:
        break;
    }
    terms.pendingCutoff = cutoff;
    terms.pendingTaps = n;
    return TermsUse::none;
}
#endif

// Whether all of a read's taps lie inside the plan's window and the channels.
bool tapsInside(const std::vector<float>& left, const std::vector<float>& right, bool mono,
                const SampleReader::Plan& plan, std::int64_t firstTap, std::int64_t lastTap)
{
    const auto leftLast = static_cast<std::int64_t>(left.size()) - 1;
    const auto rightLast = static_cast<std::int64_t>(right.size()) - 1;
    return firstTap >= plan.first && lastTap <= std::min(plan.last, leftLast) &&
           (mono || lastTap <= rightLast);
}

// Whether a one-shot sinc read at `x` in the level's frames (a plan that is valid, made for sinc
// reads and a half-width of `n`) takes its one pass: readStereo's and bandLimited's checks (inside
// the window, before the last frame, not a whole frame at a ratio of 1, every tap inside); then
// with its first tap and its fraction past its frame.
inline bool takesOnePass(const std::vector<float>& left, const std::vector<float>& right, bool mono, double x,
                         const SampleReader::Plan& plan, int n, std::int64_t& firstTap, double& fraction)
{
    if (left.empty() || plan.first < 0 || plan.last < plan.first || !(x >= static_cast<double>(plan.first)) ||
        x > static_cast<double>(plan.last) || x >= static_cast<double>(left.size() - 1))
        return false;
    // Here 0 <= x, so the truncation is bandLimited's floor.
    const auto base = static_cast<std::int64_t>(x);
    const auto floorX = static_cast<double>(base);
    if (plan.ratio == 1.0 && floorX == x)
        return false;
    if (!tapsInside(left, right, mono, plan, base - (n - 1), base + n))
        return false;
    firstTap = base - (n - 1);
    fraction = x - floorX;
    return true;
}

#if defined(__x86_64__)
// The frame of a read's sums (left, right, weights): silent when the weights cancel.
StereoFrame normalisedRead(const std::array<double, 3>& sums, bool mono)
{
    if (sums[2] == 0.0)
        return {};
    const auto l = static_cast<float>(sums[0] / sums[2]);
    return {l, mono ? l : static_cast<float>(sums[1] / sums[2])};
}

// A read whose taps lie inside, summed in one pass with `terms` and normalised by its weights' sum.
template<typename Terms>
__attribute__((target("avx512f,fma"), always_inline)) inline StereoFrame
onePassSum(int n, double cutoff, double fraction, const Terms& terms, const std::vector<float>& left,
           const std::vector<float>& right, bool mono, std::int64_t firstTap)
{
    const auto from = static_cast<std::size_t>(firstTap);
    const LaneSums sums = weighAndSumHalves(n, cutoff, singleReadAngles(n, cutoff, fraction), terms,
                                            left.data() + from, mono ? nullptr : right.data() + from);
    const float weights = laneTotalWidest(sums.weights);
    if (weights == 0.0f)
        return {};
    const float l = laneTotalWidest(sums.left) / weights;
    return {l, mono ? l : laneTotalWidest(sums.right) / weights};
}

// The same with the kept terms (`use`: kept, stored or turn).
__attribute__((target("avx512f,fma"))) StereoFrame
onePassRead(int n, double cutoff, double fraction, const SampleReader::SincTerms& terms, TermsUse use,
            const std::vector<float>& left, const std::vector<float>& right, bool mono, std::int64_t firstTap)
{
    if (use == TermsUse::turn)
    {
        // The half-widths plans choose as constants, so that the turned terms stay in registers.
        if (n == 32)
            return onePassSum(32, cutoff, fraction, turnedTerms(32, cutoff, terms), left, right, mono,
                              firstTap);
        if (n == 64)
            return onePassSum(64, cutoff, fraction, turnedTerms(64, cutoff, terms), left, right, mono,
                              firstTap);
        return onePassSum(n, cutoff, fraction, turnedTerms(n, cutoff, terms), left, right, mono, firstTap);
    }
    const StoredTerms stored = use == TermsUse::kept
                                   ? StoredTerms{terms.sine.data(), terms.cosine.data()}
                                   : StoredTerms{terms.turnedSine.data(), terms.turnedCosine.data()};
    return onePassSum(n, cutoff, fraction, stored, left, right, mono, firstTap);
}

// The frames of up to sixteen reads' lane sums (those `inside`), totalled sixteen at a time in
// laneTotalWidest's order and divided as one vector: each the value onePassSum gives it.
__attribute__((target("avx512f"))) void normaliseSixteen(const __m512* lefts, const __m512* rights,
                                                         const __m512* weights, bool mono, int count,
                                                         const std::array<bool, 16>& inside,
                                                         StereoFrame* frames)
{
    const __m512 total = sixteenTotals(weights);
    const __mmask16 silent = _mm512_cmp_ps_mask(total, _mm512_setzero_ps(), _CMP_EQ_OQ);
    const __m512 l = _mm512_maskz_div_ps(static_cast<__mmask16>(~silent), sixteenTotals(lefts), total);
    const __m512 r =
        mono ? l : _mm512_maskz_div_ps(static_cast<__mmask16>(~silent), sixteenTotals(rights), total);
    alignas(64) std::array<float, 16> ls, rs;
    _mm512_store_ps(ls.data(), l);
    _mm512_store_ps(rs.data(), r);
    for (std::size_t k = 0; k < 16; ++k)
        if (static_cast<int>(k) < count && inside[k])
            frames[k] = {ls[k], rs[k]};
}

// The reads of a run whose taps lie inside (`inside`), normalised together: their sums are
// totalled sixteen at a time and divided as one vector, each the value onePassRead gives it (the
// per-read totals and divisions were most of a run's cost outside the weights).
__attribute__((target("avx512f,fma"))) void
onePassRun(int n, double cutoff, const ReadAngles& angles, int count, const std::array<bool, 16>& inside,
           const std::array<std::int64_t, 16>& firstTaps, const SampleReader::SincTerms& terms,
           const std::vector<float>& left, const std::vector<float>& right, bool mono, StereoFrame* frames)
{
    __m512 lefts[16], rights[16], weights[16];
    for (std::size_t k = 0; k < 16; ++k)
    {
        if (static_cast<int>(k) >= count || !inside[k])
        {
            lefts[k] = rights[k] = weights[k] = _mm512_setzero_ps();
            continue;
        }
        const auto from = static_cast<std::size_t>(firstTaps[k]);
        const LaneSums sums = weighAndSumWidest(n, cutoff, angles, k, terms, left.data() + from,
                                                mono ? nullptr : right.data() + from);
        lefts[k] = sums.left;
        rights[k] = sums.right;
        weights[k] = sums.weights;
    }
    normaliseSixteen(lefts, rights, weights, mono, count, inside, frames);
}

// The same values as onePassRead's for the reads of a run under a moving cutoff that take their
// one pass (`inside`), read by read with the terms each takes (`uses`: kept, stored or turn; a
// moving pitch turns them for every read), its cutoff in `angles` and its first tap's frames: only
// the angles, totals and divisions are shared. A function for each half-width (all the run's, as
// its terms'), so that the turned terms stay in registers.
template<int N>
__attribute__((target("avx512f,fma"))) void
movingPassRun(const std::array<double, 16>& cutoffs, const std::array<TermsUse, 16>& uses,
              const ReadAngles& angles, int count, const std::array<bool, 16>& inside,
              const std::array<const float*, 16>& lefts, const std::array<const float*, 16>& rights,
              const SampleReader::SincTerms& terms, bool mono, StereoFrame* frames)
{
    __m512 left[16], right[16], weights[16];
    for (std::size_t k = 0; k < 16; ++k)
    {
        LaneSums sums{_mm512_setzero_ps(), _mm512_setzero_ps(), _mm512_setzero_ps()};
        const RunHalf half{angles, k};
        if (static_cast<int>(k) < count && inside[k])
        {
            if (uses[k] == TermsUse::turn)
                sums = weighAndSumHalves(N, cutoffs[k], half, turnedTerms(N, cutoffs[k], terms), lefts[k],
                                         rights[k]);
            else
                sums =
                    weighAndSumHalves(N, cutoffs[k], half,
                                      uses[k] == TermsUse::kept
                                          ? StoredTerms{terms.sine.data(), terms.cosine.data()}
                                          : StoredTerms{terms.turnedSine.data(), terms.turnedCosine.data()},
                                      lefts[k], rights[k]);
        }
        left[k] = sums.left;
        right[k] = sums.right;
        weights[k] = sums.weights;
    }
    normaliseSixteen(left, right, weights, mono, count, inside, frames);
}

// The same for a read without kept terms: its weights made and weighed in the same pass.
StereoFrame movingCutoffRead(int n, double cutoff, double fraction, const std::vector<float>& left,
                             const std::vector<float>& right, bool mono, std::int64_t firstTap)
{
    std::array<double, 3> sums;
    const auto from = static_cast<std::size_t>(firstTap);
    weighAndSumMoving(n, cutoff, fraction, left.data() + from, mono ? nullptr : right.data() + from, sums);
    return normalisedRead(sums, mono);
}
#endif

StereoFrame linearRead(const LevelChannels& channels, double x)
{
    auto channel = [&](const std::vector<float>& data)
    {
        // Checked while still a double: a NaN or a position beyond the data never becomes an index.
        if (data.size() < 2 || !(x >= 0.0) || x >= static_cast<double>(data.size() - 1))
            return 0.0f;
        const auto whole = static_cast<std::size_t>(x);
        const auto fraction = static_cast<float>(x - static_cast<double>(whole));
        return data[whole] + (data[whole + 1] - data[whole]) * fraction;
    };
    const float left = channel(*channels.left);
    return {left, channels.mono ? left : channel(*channels.right)};
}

StereoFrame linearLoopRead(const LevelChannels& channels, double x, const SampleReader::Plan& plan)
{
    if (plan.last < plan.first)
        return {};
    const double floorX = std::floor(x);
    if (std::abs(floorX) > 9.0e15)
        return {};
    const auto base = static_cast<std::int64_t>(floorX);
    const auto fraction = static_cast<float>(x - floorX);
    const auto i0 = static_cast<std::size_t>(wrapInto(base, plan.first, plan.last));
    const auto i1 = static_cast<std::size_t>(wrapInto(base + 1, plan.first, plan.last));
    auto channel = [&](const std::vector<float>& data)
    {
        if (data.empty() || i0 >= data.size() || i1 >= data.size())
            return 0.0f;
        return data[i0] + (data[i1] - data[i0]) * fraction;
    };
    const float left = channel(*channels.left);
    return {left, channels.mono ? left : channel(*channels.right)};
}

// What a sinc plan takes from the ratio left after its level.
void setRatio(SampleReader::Plan& plan, double remaining, bool wholeSource)
{
    plan.ratio = remaining;
    // At or below a ratio of 1 the cutoff is the top one; no division (a moving pitch replans every
    // sample).
    plan.cutoff = remaining <= 1.0 ? 0.94 : 0.94 / remaining;
    plan.taps = wholeSource && remaining <= 2.0 ? 32 : 64;
}
} // namespace

double SampleReader::tapWeights(int taps, double cutoff, double fraction, float* weights, int lanes)
{
#if defined(__x86_64__)
    if (lanes >= 16 && turnsTaps(taps))
        return tapWeightsWidest(taps, cutoff, fraction, weights);
    if (lanes >= 8 && wideWeights && taps % 4 == 0)
        return tapWeightsWide(taps, cutoff, fraction, weights);
#else
    (void)lanes;
#endif
    return tapWeightsNarrow(taps, cutoff, fraction, weights);
}

SampleReader::Plan SampleReader::select(const Source& source, double ratio,
                                        const PreparedSampleReadKernel* kernel, double first, double last)
{
    Plan plan;
    const auto frames = static_cast<std::int64_t>(source.left.size());
    const double lastFrame = static_cast<double>(frames - 1);
    if (last < 0.0)
        last = lastFrame;

    if (kernel == nullptr)
    {
        // Linear reads stay valid and only step down to the level nearest a ratio of 1.
        std::int32_t level = 0;
        double remaining = ratio;
        while (remaining > 1.0 && level < static_cast<std::int32_t>(Source::mipLevelCount) &&
               !source.leftMips[static_cast<std::size_t>(level)].empty())
        {
            remaining *= 0.5;
            ++level;
        }
        plan.level = level;
        const double scale = levelScale(level);
        const auto levelLast = static_cast<std::int64_t>(levelFrames(source, level)) - 1;
        // Bounded while still doubles, so no far-off window turns into an out-of-range integer.
        const auto levelLastAsDouble = static_cast<double>(levelLast);
        plan.last =
            std::isfinite(last)
                ? static_cast<std::int64_t>(std::clamp(std::floor(last * scale), -9.0e15, levelLastAsDouble))
                : levelLast;
        const auto scaledFirst =
            std::isfinite(first)
                ? static_cast<std::int64_t>(std::clamp(std::floor(first * scale), -9.0e15, levelLastAsDouble))
                : 0;
        plan.first = std::min(plan.last, scaledFirst);
        return plan;
    }

    plan.sinc = true;
    if (ratio == 0.0 || !std::isfinite(ratio) || !std::isfinite(first) || !std::isfinite(last) ||
        last > lastFrame || first < 0.0 || first >= last)
    {
        plan.valid = false;
        return plan;
    }

    plan.first = static_cast<std::int64_t>(first);
    plan.last = static_cast<std::int64_t>(last);
    const bool wholeSource = plan.first == 0 && plan.last == frames - 1;

    double remaining = std::abs(ratio);
    std::int32_t level = 0;
    if (wholeSource && remaining >= wholeSourceMipRatio && !source.leftMips[0].empty())
    {
        while (remaining >= wholeSourceMipRatio && level < static_cast<std::int32_t>(Source::mipLevelCount) &&
               !source.leftMips[static_cast<std::size_t>(level)].empty())
        {
            remaining *= 0.5;
            ++level;
        }
        plan.first = 0;
        plan.last = static_cast<std::int64_t>(levelFrames(source, level)) - 1;
    }
    plan.level = level;
    setRatio(plan, remaining, wholeSource);
    return plan;
}

namespace
{
// SampleReader::retune's work, inlined where a run retunes read by read (its call took about 2 % of
// a held voice with every layer on).
__attribute__((always_inline)) inline bool retunePlan(const Source& source, SampleReader::Plan& plan,
                                                      double ratio)
{
    if (!plan.sinc || !plan.valid || ratio == 0.0 || !std::isfinite(ratio) || plan.level < 0 ||
        plan.level > static_cast<std::int32_t>(Source::mipLevelCount))
        return false;
    // Only a whole-source plan steps down a level; at the full rate its window tells whether it was
    // one. Halving is exact, so the ratio scaled by the level is what select's steps leave.
    const double magnitude = std::abs(ratio);
    const double remaining = magnitude * levelScale(plan.level);
    const bool wholeSource =
        plan.level > 0 || (plan.first == 0 && plan.last == static_cast<std::int64_t>(source.left.size()) - 1);
    // The same level: select would have stepped down to it, and would step no further.
    if (plan.level > 0 && magnitude * levelScale(plan.level - 1) < wholeSourceMipRatio)
        return false;
    if (wholeSource && remaining >= wholeSourceMipRatio &&
        plan.level < static_cast<std::int32_t>(Source::mipLevelCount) &&
        !source.leftMips[static_cast<std::size_t>(plan.level)].empty())
        return false;
    setRatio(plan, remaining, wholeSource);
    return true;
}
} // namespace

bool SampleReader::retune(const Source& source, Plan& plan, double ratio)
{
    return retunePlan(source, plan, ratio);
}

StereoFrame SampleReader::bandLimited(const std::vector<float>& left, const std::vector<float>& right,
                                      bool mono, double position, const Plan& plan, bool loop,
                                      SincTerms* terms)
{
    const double x = position;
    // A loop read also covers the span between its last frame and the first one again, so that
    // the seam reads continuously instead of dropping to silence.
    const double end = static_cast<double>(plan.last) + (loop ? 1.0 : 0.0);
    if (left.empty() || !(x >= static_cast<double>(plan.first)) || (loop ? x >= end : x > end))
        return {};
    if (!loop && x >= static_cast<double>(left.size() - 1))
        return {};
    // A window outside the channel (a plan made for another source) reads nothing.
    if (plan.first < 0 || plan.last < plan.first ||
        (loop && plan.last >= static_cast<std::int64_t>(left.size())))
        return {};

    // Here 0 <= plan.first <= x < the channel's length, so the truncation is the floor (which
    // takes a dozen instructions without SSE4.1's rounding: a moving pitch reads here every sample).
    const auto base = static_cast<std::int64_t>(x);
    const auto floorX = static_cast<double>(base);
    if (plan.ratio == 1.0 && floorX == x)
    {
        const auto at = static_cast<std::size_t>(base);
        const float l = left[at];
        if (mono)
            return {l, l};
        const std::size_t rightLimit = loop ? right.size() : (right.empty() ? 0 : right.size() - 1);
        return {l, at < rightLimit ? right[at] : 0.0f};
    }

    const int n = std::clamp(plan.taps, 1, maximumTaps);
    const int count = 2 * n;
    const std::int64_t firstTap = base - (n - 1);
    const std::int64_t lastTap = base + n;
#if defined(__x86_64__)
    // Every tap inside the window and both channels: one pass, with the plan's kept terms when
    // they serve this cutoff, else making the weights as it goes.
    if (turnsTaps(n) && tapsInside(left, right, mono, plan, firstTap, lastTap))
    {
        const double fraction = x - floorX;
        const TermsUse use = terms != nullptr ? sincTermsFor(*terms, plan.cutoff, n) : TermsUse::none;
        if (use == TermsUse::none)
            return movingCutoffRead(n, plan.cutoff, fraction, left, right, mono, firstTap);
        return onePassRead(n, plan.cutoff, fraction, *terms, use, left, right, mono, firstTap);
    }
#else
    (void)terms;
#endif
    std::array<float, 2 * maximumTaps> weights;
    const double weightSum = tapWeights(n, plan.cutoff, x - floorX, weights.data());
    if (weightSum == 0.0)
        return {};

    double sumLeft = 0.0;
    double sumRight = 0.0;
    if (!loop || (firstTap >= plan.first && lastTap <= plan.last))
    {
        // Taps outside the window (or the channel) count as silence; their weights still count.
        const std::int64_t from = std::max(firstTap, plan.first);
        const std::int64_t to = std::min({lastTap, plan.last, static_cast<std::int64_t>(left.size()) - 1});
        if (to >= from)
        {
            const float* w = weights.data() + (from - firstTap);
            sumLeft = dot(w, left.data() + from, static_cast<int>(to - from + 1));
            const std::int64_t rightTo = std::min(to, static_cast<std::int64_t>(right.size()) - 1);
            if (!mono && rightTo >= from)
                sumRight = dot(w, right.data() + from, static_cast<int>(rightTo - from + 1));
        }
    }
    else
    {
        // Near the loop's ends the taps wrap: gather them first, then weigh them as one run.
        std::array<float, 2 * maximumTaps> gatheredLeft;
        std::array<float, 2 * maximumTaps> gatheredRight;
        const auto rightSize = static_cast<std::int64_t>(right.size());
        std::int64_t j = wrapInto(firstTap, plan.first, plan.last);
        for (int t = 0; t < count; ++t)
        {
            gatheredLeft[static_cast<std::size_t>(t)] = left[static_cast<std::size_t>(j)];
            gatheredRight[static_cast<std::size_t>(t)] =
                j < rightSize ? right[static_cast<std::size_t>(j)] : 0.0f;
            if (++j > plan.last)
                j = plan.first;
        }
        sumLeft = dot(weights.data(), gatheredLeft.data(), count);
        if (!mono)
            sumRight = dot(weights.data(), gatheredRight.data(), count);
    }
    const auto l = static_cast<float>(sumLeft / weightSum);
    return {l, mono ? l : static_cast<float>(sumRight / weightSum)};
}

StereoFrame SampleReader::readStereo(const Source& source, double position, const Plan& plan,
                                     SincTerms* terms)
{
    if (!plan.valid || !std::isfinite(position))
        return {};
    const LevelChannels channels = channelsOf(source, plan.level);
    const double x = position * levelScale(plan.level);
    if (!plan.sinc)
        return linearRead(channels, x);
    return bandLimited(*channels.left, *channels.right, channels.mono, x, plan, false, terms);
}

void SampleReader::readStereoRun(const Source& source, const double* positions, int count, const Plan& plan,
                                 SincTerms& terms, StereoFrame* frames)
{
    count = std::clamp(count, 0, maximumRun);
    const LevelChannels channels = channelsOf(source, plan.level);
    const double scale = levelScale(plan.level);
    const int n = std::clamp(plan.taps, 1, maximumTaps);
    // The reads whose taps all lie inside, at positions in the level's frames, and their fractions;
    // the others take the one-at-a-time read.
    std::array<bool, maximumRun> inside{};
    std::array<double, maximumRun> fractions;
    std::array<std::int64_t, maximumRun> firstTaps;
    bool any = false;
#if defined(__x86_64__)
    const std::vector<float>& left = *channels.left;
    const bool readable = plan.valid && plan.sinc && !left.empty() && plan.first >= 0 &&
                          plan.last >= plan.first && turnsTaps(n);
    // A rising run (a held note's) whose first and last reads pass the checks below, taps and all,
    // has every read between them pass them: each read only takes its fraction (a run's checks were
    // a fifth of an Object layer's cost).
    bool rising = readable && count > 0;
    for (int k = 1; rising && k < count; ++k)
        rising = positions[k] >= positions[k - 1];
    if (rising)
    {
        const double x0 = positions[0] * scale, x1 = positions[count - 1] * scale;
        rising = std::isfinite(x0) && std::isfinite(x1) && x0 >= static_cast<double>(plan.first) &&
                 x1 <= static_cast<double>(plan.last) && x1 < static_cast<double>(left.size() - 1) &&
                 tapsInside(left, *channels.right, channels.mono, plan,
                            static_cast<std::int64_t>(std::floor(x0)) - (n - 1),
                            static_cast<std::int64_t>(std::floor(x1)) + n);
    }
    if (rising)
        for (int k = 0; k < count; ++k)
        {
            const auto i = static_cast<std::size_t>(k);
            const double x = positions[k] * scale;
            // x >= 0 here, so the truncation is the floor.
            const auto base = static_cast<std::int64_t>(x);
            const auto floorX = static_cast<double>(base);
            fractions[i] = x - floorX;
            firstTaps[i] = base - (n - 1);
            inside[i] = !(plan.ratio == 1.0 && floorX == x);
            any = any || inside[i];
        }
    else if (readable)
        for (int k = 0; k < count; ++k)
        {
            const auto i = static_cast<std::size_t>(k);
            fractions[i] = 0.0;
            firstTaps[i] = 0;
            inside[i] = std::isfinite(positions[k]) &&
                        takesOnePass(left, *channels.right, channels.mono, positions[k] * scale, plan, n,
                                     firstTaps[i], fractions[i]);
            any = any || inside[i];
        }
    any = any && sincTermsReady(terms, plan.cutoff, n);
    if (any)
    {
        ReadAngles angles;
        readAnglesWidest(n, plan.cutoff, fractions.data(), count, angles);
        onePassRun(n, plan.cutoff, angles, count, inside, firstTaps, terms, *channels.left, *channels.right,
                   channels.mono, frames);
    }
#endif
    for (int k = 0; k < count; ++k)
        if (!any || !inside[static_cast<std::size_t>(k)])
            frames[k] = readStereo(source, positions[k], plan, &terms);
}

int SampleReader::readStereoMovingRun(const Source& source, const double* positions, const Plan& plan,
                                      const double* ratios, int count, SincTerms& terms, StereoFrame* frames,
                                      double* lastTurns)
{
    count = std::clamp(count, 0, maximumRun);
    int made = 0;
#if defined(__x86_64__)
    if (!widestWeights || !plan.valid || !plan.sinc)
        return 0;
    // Read by read as readStereo would, each with the plan retuned to its ratio (which keeps the
    // level) and the terms it takes worked out in turn; those that take their one pass are summed
    // and divided together below, the others read now (they leave the terms alone).
    const LevelChannels channels = channelsOf(source, plan.level);
    const double scale = levelScale(plan.level);
    std::array<bool, maximumRun> inside{};
    int n = 0; // the half-width of the reads that take their one pass (their terms')
    std::array<double, maximumRun> cutoffs, fractions;
    std::array<TermsUse, maximumRun> uses;
    std::array<const float*, maximumRun> lefts, rights;
    for (; made < count; ++made)
    {
        const auto i = static_cast<std::size_t>(made);
        Plan read = plan;
        if (!retunePlan(source, read, ratios[made]))
            break;
        const int taps = std::clamp(read.taps, 1, maximumTaps);
        lastTurns[made] = terms.lastTurn;
        std::int64_t firstTap = 0;
        cutoffs[i] = read.cutoff;
        fractions[i] = 0.0;
        const bool onePass = turnsTaps(taps) && std::isfinite(positions[made]) &&
                             takesOnePass(*channels.left, *channels.right, channels.mono,
                                          positions[made] * scale, read, taps, firstTap, fractions[i]);
        const TermsStep step = onePass ? sincTermsStep(terms, read.cutoff, taps) : TermsStep::kept;
        if (onePass && (step == TermsStep::kept || step == TermsStep::stored || step == TermsStep::turn))
        {
            // What sincTermsFor does for these steps. They take terms of their half-width: one for
            // the run.
            uses[i] = step == TermsStep::kept     ? TermsUse::kept
                      : step == TermsStep::stored ? TermsUse::stored
                                                  : TermsUse::turn;
            if (step == TermsStep::turn)
                terms.lastTurn = read.cutoff;
            const auto from = static_cast<std::size_t>(firstTap);
            lefts[i] = channels.left->data() + from;
            rights[i] = channels.mono ? nullptr : channels.right->data() + from;
            n = taps;
            inside[i] = true;
            continue;
        }
        // A read that would make or store terms, or note a cutoff, is left to readStereo: the first
        // then leads the run, its terms made or stored before the others take theirs (a caller
        // cannot drop it); a later one ends the run. A moving cutoff that leaves the kept terms'
        // reach notes its cutoff, then makes terms: runs that stopped at their first read there
        // were a sixth of a full load's, each a run's bookkeeping for nothing.
        if (onePass && made > 0)
            break;
        frames[made] = readStereo(source, positions[made], read, &terms);
    }
    if (n > 0)
    {
        ReadAngles angles;
        readAnglesWidest(n, cutoffs.data(), fractions.data(), made, angles);
        if (n == 32)
            movingPassRun<32>(cutoffs, uses, angles, made, inside, lefts, rights, terms, channels.mono,
                              frames);
        else if (n == 64)
            movingPassRun<64>(cutoffs, uses, angles, made, inside, lefts, rights, terms, channels.mono,
                              frames);
        else if (n == 48)
            movingPassRun<48>(cutoffs, uses, angles, made, inside, lefts, rights, terms, channels.mono,
                              frames);
        else
            movingPassRun<16>(cutoffs, uses, angles, made, inside, lefts, rights, terms, channels.mono,
                              frames);
    }
#else
    (void)source;
    (void)positions;
    (void)plan;
    (void)ratios;
    (void)terms;
    (void)frames;
    (void)lastTurns;
#endif
    return made;
}

StereoFrame SampleReader::readStereoLoop(const Source& source, double position, const Plan& plan,
                                         SincTerms* terms)
{
    if (!plan.valid || !std::isfinite(position))
        return {};
    const LevelChannels channels = channelsOf(source, plan.level);
    const double x = position * levelScale(plan.level);
    if (!plan.sinc)
        return linearLoopRead(channels, x, plan);
    // A loop read at any position wraps into the window first, so the taps straddle the seam.
    const double length = static_cast<double>(plan.last - plan.first + 1);
    double wrapped = x;
    if (wrapped < static_cast<double>(plan.first) || wrapped >= static_cast<double>(plan.last) + 1.0)
    {
        wrapped = std::fmod(wrapped - static_cast<double>(plan.first), length);
        if (wrapped < 0.0)
            wrapped += length;
        wrapped += static_cast<double>(plan.first);
        if (wrapped >= static_cast<double>(plan.last) + 1.0)
            wrapped = static_cast<double>(plan.first);
    }
    return bandLimited(*channels.left, *channels.right, channels.mono, wrapped, plan, true, terms);
}
} // namespace pomwick
