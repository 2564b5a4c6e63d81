#include "ovk/audio/Oversampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ovk::audio
{
namespace
{
// Eight floats processed together (GCC and Clang vector extension). The kernels below are built
// twice, for AVX2 and for the baseline, and the loader picks one: the same operations in the same
// order, so both give the same samples. Where the processor also fuses multiply and add, the
// 8-phase-and-up and decimating kernels run fused instead: the same sums, each product-and-sum
// rounded once rather than twice, so they differ from the others by float rounding only.
using Float8 = float __attribute__((vector_size(32)));

// ThreadSanitizer instruments the resolver that picks a clone, and the resolver runs while the
// program is relocated, before the sanitizer's runtime has started: under it, one plain version.
#if defined(__SANITIZE_THREAD__)
#define OVK_AVX2_CLONES
#else
#define OVK_AVX2_CLONES [[gnu::target_clones("avx2", "default")]]
#endif

// Unaligned load; the vector goes out through a reference so no vector crosses a call boundary.
[[gnu::always_inline]] inline void load8(Float8& v, const float* p)
{
    std::memcpy(&v, p, sizeof v);
}

// n is a multiple of 8 (16, 32 or 64 taps a phase times the factor).
OVK_AVX2_CLONES float dot(const float* a, const float* b, int n)
{
    Float8 partial{};
    Float8 x, y;
#pragma GCC unroll 4
    for (int i = 0; i < n; i += 8)
    {
        load8(x, a + i);
        load8(y, b + i);
        partial += x * y;
    }
    return ((partial[0] + partial[1]) + (partial[2] + partial[3])) +
           ((partial[4] + partial[5]) + (partial[6] + partial[7]));
}

// Every phase of one upsampled input: out[k] = gain x sum over j of table[j][k] x window[j], eight
// phases per vector operation.
template<int Factor>
[[gnu::always_inline]] inline void allPhases(const float* table, const float* window, int perPhase,
                                             float gain, float* out)
{
    constexpr int lanes = Factor / 8;
    Float8 sum[lanes] = {};
    Float8 taps;
#pragma GCC unroll 4
    for (int j = 0; j < perPhase; ++j)
    {
        // A plain broadcast: adding the sample to a zero vector would cost an addition per tap.
        const float v = window[j];
        const Float8 w = {v, v, v, v, v, v, v, v};
        for (int q = 0; q < lanes; ++q)
        {
            load8(taps, table + j * Factor + 8 * q);
            sum[q] += taps * w;
        }
    }
    for (int q = 0; q < lanes; ++q)
    {
        const Float8 scaled = sum[q] * gain;
        std::memcpy(out + 8 * q, &scaled, sizeof scaled);
    }
}

// Two and four phases: two or four taps of each per step keep the vector full.
template<int Factor>
[[gnu::always_inline]] inline void fewPhases(const float* table, const float* window, int perPhase,
                                             float gain, float* out)
{
    constexpr int tapsPerStep = 8 / Factor;
    Float8 sum{};
    Float8 taps{};
    Float8 w{};
    for (int j = 0; j < perPhase; j += tapsPerStep)
    {
        for (int lane = 0; lane < 8; ++lane)
            w[lane] = window[j + lane / Factor];
        load8(taps, table + j * Factor);
        sum += taps * w;
    }
    for (int k = 0; k < Factor; ++k)
    {
        float phase = 0.0f;
        for (int step = 0; step < tapsPerStep; ++step)
            phase += sum[step * Factor + k];
        out[k] = gain * phase;
    }
}

OVK_AVX2_CLONES void allPhases(int factor, const float* table, const float* window, int perPhase, float gain,
                               float* out)
{
    switch (factor)
    {
    case 2:
        return fewPhases<2>(table, window, perPhase, gain, out);
    case 4:
        return fewPhases<4>(table, window, perPhase, gain, out);
    case 8:
        return allPhases<8>(table, window, perPhase, gain, out);
    case 16:
        return allPhases<16>(table, window, perPhase, gain, out);
    default:
        return allPhases<32>(table, window, perPhase, gain, out);
    }
}

#if defined(__x86_64__)
// Asked during static initialisation, so the processor's features are read first.
const bool fusedKernels = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}();

[[gnu::target("avx2,fma")]] float dotFused(const float* a, const float* b, int n)
{
    __m256 partial = _mm256_setzero_ps();
#pragma GCC unroll 4
    for (int i = 0; i < n; i += 8)
        partial = _mm256_fmadd_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i), partial);
    alignas(32) float p[8];
    _mm256_store_ps(p, partial);
    return ((p[0] + p[1]) + (p[2] + p[3])) + ((p[4] + p[5]) + (p[6] + p[7]));
}

// allPhases() for 8, 16 or 32 phases.
[[gnu::target("avx2,fma")]] void allPhasesFused(int factor, const float* table, const float* window,
                                                int perPhase, float gain, float* out)
{
    for (int q = 0; q < factor; q += 8)
    {
        // Two running sums, even and odd taps (perPhase is even).
        __m256 even = _mm256_setzero_ps(), odd = even;
#pragma GCC unroll 2
        for (int j = 0; j < perPhase; j += 2)
        {
            const float* taps = table + j * factor + q;
            even = _mm256_fmadd_ps(_mm256_loadu_ps(taps), _mm256_broadcast_ss(window + j), even);
            odd = _mm256_fmadd_ps(_mm256_loadu_ps(taps + factor), _mm256_broadcast_ss(window + j + 1), odd);
        }
        _mm256_storeu_ps(out + q, _mm256_mul_ps(_mm256_add_ps(even, odd), _mm256_set1_ps(gain)));
    }
}
// dotFused() for four windows at once (each window its output's). One sum chain waits on each
// multiply-add before the next; four independent chains keep the units busy, and each coefficient
// is loaded once for all four. Every sum takes the same products in the same order as dotFused(),
// so the outputs are the same to the bit: this is what makes downsampling at 8x cheap.
[[gnu::target("avx2,fma")]] void dotFused4(const float* coefficients, const float* const* windows, int n,
                                           float* out)
{
    __m256 partial[4] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
    for (int i = 0; i < n; i += 8)
    {
        const __m256 c = _mm256_loadu_ps(coefficients + i);
#pragma GCC unroll 4
        for (int w = 0; w < 4; ++w)
            partial[w] = _mm256_fmadd_ps(c, _mm256_loadu_ps(windows[w] + i), partial[w]);
    }
    for (int w = 0; w < 4; ++w)
    {
        alignas(32) float p[8];
        _mm256_store_ps(p, partial[w]);
        out[w] = ((p[0] + p[1]) + (p[2] + p[3])) + ((p[4] + p[5]) + (p[6] + p[7]));
    }
}

// allPhasesFused() for four successive inputs (each window its input's), the table loaded once for
// all four and eight independent sum chains instead of two: the same sums in the same order, so the
// same samples to the bit, in about a third of the time at 8x.
[[gnu::target("avx2,fma")]] void allPhasesFused4(int factor, const float* table, const float* const* windows,
                                                 int perPhase, float gain, float* out)
{
    for (int q = 0; q < factor; q += 8)
    {
        __m256 even[4], odd[4];
        for (int w = 0; w < 4; ++w)
            even[w] = odd[w] = _mm256_setzero_ps();
        for (int j = 0; j < perPhase; j += 2)
        {
            const float* taps = table + j * factor + q;
            const __m256 evenTaps = _mm256_loadu_ps(taps);
            const __m256 oddTaps = _mm256_loadu_ps(taps + factor);
#pragma GCC unroll 4
            for (int w = 0; w < 4; ++w)
            {
                even[w] = _mm256_fmadd_ps(evenTaps, _mm256_broadcast_ss(windows[w] + j), even[w]);
                odd[w] = _mm256_fmadd_ps(oddTaps, _mm256_broadcast_ss(windows[w] + j + 1), odd[w]);
            }
        }
        for (int w = 0; w < 4; ++w)
            _mm256_storeu_ps(out + w * factor + q,
                             _mm256_mul_ps(_mm256_add_ps(even[w], odd[w]), _mm256_set1_ps(gain)));
    }
}

// GCC 12 takes the undefined merge sources inside its AVX-512 intrinsics for uninitialised values
// once they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// dotFused4() for 2 x Pairs successive outputs at 8x whose windows lie eight floats apart in the
// history (all but where the ring wraps among them): one 16-float load then holds a stretch of two
// outputs' windows, so each 16-lane multiply-add serves two of them, and eight (or four) independent
// sums keep both multiply-add units busy where four waited on their own latency. Each lane takes the
// same products in the same order as dotFused4(), so the samples are the same to the bit (the 8x
// downsampling in about a third of the time).
template<int Pairs>
[[gnu::target("avx512f,fma")]] void dotFusedPairs(const float* coefficients, const float* window, int n,
                                                  float* out)
{
    __m512 partial[Pairs];
    for (auto& p : partial)
        p = _mm512_setzero_ps();
    for (int i = 0; i < n; i += 8)
    {
        // The eight coefficients in both halves.
        const __m512 c = _mm512_castpd_ps(
            _mm512_broadcast_f64x4(_mm256_loadu_pd(reinterpret_cast<const double*>(coefficients + i))));
#pragma GCC unroll 8
        for (int p = 0; p < Pairs; ++p)
            partial[p] = _mm512_fmadd_ps(c, _mm512_loadu_ps(window + 16 * p + i), partial[p]);
    }
    for (int p = 0; p < Pairs; ++p)
    {
        alignas(64) float s[16];
        _mm512_store_ps(s, partial[p]);
        out[2 * p] = ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
        out[2 * p + 1] = ((s[8] + s[9]) + (s[10] + s[11])) + ((s[12] + s[13]) + (s[14] + s[15]));
    }
}

// allPhasesFused4() at 8x for eight successive inputs, from the table with taps paired (`paired`:
// lane 2k holds an even tap of phase k, lane 2k + 1 the odd tap after it). One 16-lane multiply-add
// then takes both of an input's running sums, the even and the odd, against its two window samples
// broadcast as a pair; eight inputs keep both multiply-add units busy. Each sum takes the same
// products in the same order, so the samples are the same to the bit (about half the 8x
// upsampling).
[[gnu::target("avx512f,fma")]] void allPhasesFused8(const float* paired, const float* const* windows,
                                                    int perPhase, float gain, float* out)
{
    constexpr int inputs = 8;
    __m512 sums[inputs];
    for (auto& s : sums)
        s = _mm512_setzero_ps();
    for (int j = 0; j < perPhase; j += 2)
    {
        const __m512 taps = _mm512_loadu_ps(paired + j * 8);
#pragma GCC unroll 8
        for (int w = 0; w < inputs; ++w)
        {
            double pair;
            std::memcpy(&pair, windows[w] + j, sizeof pair);
            const __m512 samples = _mm512_castpd_ps(_mm512_set1_pd(pair));
            sums[w] = _mm512_fmadd_ps(taps, samples, sums[w]);
        }
    }
    // Lanes 2k and 2k + 1 are phase k's even and odd sums.
    const __m512i evens = _mm512_set_epi32(14, 12, 10, 8, 6, 4, 2, 0, 14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i odds = _mm512_set_epi32(15, 13, 11, 9, 7, 5, 3, 1, 15, 13, 11, 9, 7, 5, 3, 1);
    const __m256 scale = _mm256_set1_ps(gain);
    for (int w = 0; w < inputs; ++w)
    {
        const __m256 even = _mm512_castps512_ps256(_mm512_permutexvar_ps(evens, sums[w]));
        const __m256 odd = _mm512_castps512_ps256(_mm512_permutexvar_ps(odds, sums[w]));
        _mm256_storeu_ps(out + w * 8, _mm256_mul_ps(_mm256_add_ps(even, odd), scale));
    }
}

#pragma GCC diagnostic pop

// Asked during static initialisation, so the processor's features are read first.
const bool widestKernels = []
{
    __builtin_cpu_init();
    return fusedKernels && __builtin_cpu_supports("avx512f");
}();

constexpr bool batchedKernels = true;
#else
constexpr bool fusedKernels = false;
constexpr bool batchedKernels = false;
constexpr bool widestKernels = false;
template<int Pairs>
void dotFusedPairs(const float*, const float*, int, float*)
{
}
void allPhasesFused8(const float*, const float* const*, int, float, float*) {}
void dotFused4(const float*, const float* const*, int, float*) {}
void allPhasesFused4(int, const float*, const float* const*, int, float, float*) {}
float dotFused(const float* a, const float* b, int n)
{
    return dot(a, b, n);
}
void allPhasesFused(int factor, const float* table, const float* window, int perPhase, float gain, float* out)
{
    allPhases(factor, table, window, perPhase, gain, out);
}
#endif

int factorOf(int mode)
{
    return mode >= 1 && mode <= 5 ? 1 << mode : 1;
}
} // namespace

Oversampler::Oversampler() = default;

void Oversampler::prepareCapacity(double sampleRate, int maxBlock, int channels, FilterQuality quality,
                                  bool large)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    maxBlockSize = maxBlock > 0 ? maxBlock : 512;
    channelCount = channels < 2 ? 1 : 2;
    filterQuality = quality >= shortFilter && quality <= longFilter ? quality : mediumFilter;
    const std::size_t outputSize =
        large && maxBlockSize < 65536 ? std::size_t{2097152} : static_cast<std::size_t>(maxBlockSize) * 32u;
    for (auto& channel : channelState)
    {
        channel.output.assign(outputSize, 0.0f);
        channel.upHistory.assign(2 * historyLength, 0.0f);
        channel.downHistory.assign(2 * historyLength, 0.0f);
    }
    generateAllFilters();
    selectBank();
    clearHistories();
}

void Oversampler::setMode(int mode)
{
    storedModes[static_cast<std::size_t>(modeSelector)] = mode >= 1 && mode <= 3 ? mode : 0;
    selectBank();
    clearHistories();
}

const Oversampler::FilterBank& Oversampler::filterBank(FilterQuality quality, int mode) const
{
    const int q = std::clamp(static_cast<int>(quality), 0, 2);
    const int m = mode >= 1 && mode <= 5 ? mode : 0;
    return banks[static_cast<std::size_t>(q)][static_cast<std::size_t>(m)];
}

void Oversampler::selectBank()
{
    modeInUse = storedModes[static_cast<std::size_t>(modeSelector)];
    bank = &filterBank(filterQuality, modeInUse);
}

void Oversampler::clearHistories()
{
    for (auto& channel : channelState)
    {
        std::fill(channel.upHistory.begin(), channel.upHistory.end(), 0.0f);
        std::fill(channel.downHistory.begin(), channel.downHistory.end(), 0.0f);
        channel.upPosition = 0;
        channel.downPosition = 0;
    }
}

float* Oversampler::upsample(const float* const* input, int count, int channel)
{
    const int index = std::clamp(channel, 0, 1);
    auto& state = channelState[static_cast<std::size_t>(index)];
    float* out = state.output.data();
    const int factor = bank->factor;
    if (factor == 1 || channel != index || channel >= channelCount)
    {
        const int copied = std::clamp(count, 0, static_cast<int>(state.output.size()));
        std::copy(input[index], input[index] + copied, out);
        return out;
    }
    const float* x = input[channel];
    const int perPhase = bank->tapsPerPhase;
    const float* table = bank->polyphase.data();
    const float gain = static_cast<float>(factor);
    float* history = state.upHistory.data();
    count = std::min(count, static_cast<int>(state.output.size()) / factor);
    // Takes input n into the history and returns its window (writing the next few inputs first
    // leaves this window as it is: the ring is far longer than a window).
    const auto take = [&](int n)
    {
        const int position = state.upPosition;
        history[position] = x[n];
        history[position + historyLength] = x[n];
        state.upPosition = (position + 1) & (historyLength - 1);
        return history + position + historyLength - perPhase + 1;
    };
    const bool fused = fusedKernels && factor >= 8;
    int n = 0;
    if (widestKernels && factor == 8)
        for (; n + 8 <= count; n += 8)
        {
            const float* windows[8];
            for (int w = 0; w < 8; ++w)
                windows[w] = take(n + w);
            allPhasesFused8(bank->paired.data(), windows, perPhase, gain, out + n * factor);
        }
    if (batchedKernels && fused)
        for (; n + 4 <= count; n += 4)
        {
            const float* windows[4] = {take(n), take(n + 1), take(n + 2), take(n + 3)};
            allPhasesFused4(factor, table, windows, perPhase, gain, out + n * factor);
        }
    for (; n < count; ++n)
    {
        const float* window = take(n);
        if (fused)
            allPhasesFused(factor, table, window, perPhase, gain, out + n * factor);
        else
            allPhases(factor, table, window, perPhase, gain, out + n * factor);
    }
    return out;
}

void Oversampler::downsample(const float* input, float* output, int count, int channel)
{
    const int factor = bank->factor;
    if (factor == 1 || channel < 0 || channel >= channelCount)
    {
        std::copy(input, input + std::max(count, 0), output);
        return;
    }
    auto& state = channelState[static_cast<std::size_t>(channel)];
    const int taps = bank->taps;
    float* history = state.downHistory.data();
    const float* reversed = bank->reversed.data();
    // Takes group n into the history and returns its output's window (writing the next few groups
    // first leaves this window as it is: the ring is far longer than a window).
    const auto take = [&](int n)
    {
        const float* group = input + n * factor;
        const int position = state.downPosition;
        // The position moves a whole factor at a time from zero, so a group never straddles the
        // end of the ring; the loop below only serves a history left mid-group.
        if (position + factor <= historyLength)
        {
            const auto bytes = static_cast<std::size_t>(factor) * sizeof(float);
            std::memcpy(history + position, group, bytes);
            std::memcpy(history + position + historyLength, group, bytes);
        }
        else
        {
            for (int k = 0; k < factor; ++k)
            {
                const int p = (position + k) & (historyLength - 1);
                history[p] = group[k];
                history[p + historyLength] = group[k];
            }
        }
        const int newest = ((position + factor - 1) & (historyLength - 1)) + historyLength;
        state.downPosition = (position + factor) & (historyLength - 1);
        return history + newest - taps + 1;
    };
    int n = 0;
    if (widestKernels && factor == 8)
        for (const int batch : {16, 8})
            for (; n + batch <= count; n += batch)
            {
                const float* windows[16] = {};
                for (int w = 0; w < batch; ++w)
                    windows[w] = take(n + w);
                if (windows[batch - 1] != windows[0] + (batch - 1) * factor)
                    // The ring wrapped among them: four at a time.
                    for (int w = 0; w < batch; w += 4)
                        dotFused4(reversed, windows + w, taps, output + n + w);
                else if (batch == 16)
                    dotFusedPairs<8>(reversed, windows[0], taps, output + n);
                else
                    dotFusedPairs<4>(reversed, windows[0], taps, output + n);
            }
    if (batchedKernels && fusedKernels && taps > 0)
        for (; n + 4 <= count; n += 4)
        {
            const float* windows[4] = {take(n), take(n + 1), take(n + 2), take(n + 3)};
            dotFused4(reversed, windows, taps, output + n);
        }
    for (; n < count; ++n)
    {
        const float* window = take(n);
        output[n] = taps <= 0      ? 0.0f
                    : fusedKernels ? dotFused(reversed, window, taps)
                                   : dot(reversed, window, taps);
    }
}

bool Oversampler::holdsSilence() const
{
    std::uint32_t bits = 0;
    for (const auto& channel : channelState)
        for (const auto* history : {&channel.upHistory, &channel.downHistory})
            for (const float v : *history)
                bits |= std::bit_cast<std::uint32_t>(v);
    return bits == 0u;
}

void Oversampler::rest(int count, int channel)
{
    const int factor = bank->factor;
    if (factor == 1 || channel < 0 || channel >= channelCount || count <= 0)
        return;
    auto& state = channelState[static_cast<std::size_t>(channel)];
    const int mask = historyLength - 1;
    state.upPosition = (state.upPosition + (count & mask)) & mask;
    state.downPosition = (state.downPosition + ((count & mask) * factor & mask)) & mask;
}

void Oversampler::copyStateFrom(const Oversampler& other) noexcept
{
    filterQuality = other.filterQuality;
    storedModes = other.storedModes;
    modeSelector = other.modeSelector;
    modeInUse = other.modeInUse;
    // The bank pointer points into the other's own banks: the same bank of this one's.
    bank = &banks[0][0] + (other.bank - &other.banks[0][0]);
    for (std::size_t c = 0; c < channelState.size(); ++c)
    {
        Channel& to = channelState[c];
        const Channel& from = other.channelState[c];
        for (auto [target, source] :
             {std::pair{&to.upHistory, &from.upHistory}, std::pair{&to.downHistory, &from.downHistory}})
            std::copy_n(source->begin(), std::min(source->size(), target->size()), target->begin());
        to.upPosition = from.upPosition;
        to.downPosition = from.downPosition;
    }
}

void Oversampler::generateAllFilters()
{
    for (int quality = 0; quality < 3; ++quality)
        for (int mode = 0; mode < 6; ++mode)
            generateFilterBank(static_cast<FilterQuality>(quality), static_cast<Mode>(mode));
}

void Oversampler::generateFilterBank(FilterQuality quality, Mode mode)
{
    const int q = std::clamp(static_cast<int>(quality), 0, 2);
    const int m = mode >= 1 && mode <= 5 ? static_cast<int>(mode) : 0;
    FilterBank& target = banks[static_cast<std::size_t>(q)][static_cast<std::size_t>(m)];
    target = FilterBank{};
    if (m == 0)
        return;
    constexpr int perPhaseByQuality[3] = {16, 32, 64};
    constexpr float betaByQuality[3] = {8.0f, 10.0f, 12.0f};
    const int factor = factorOf(m);
    const int taps = factor * perPhaseByQuality[q];
    const float beta = betaByQuality[q];
    const double cutoff = 0.45 / factor;
    const double norm = besselI0(beta);

    std::vector<double> h(static_cast<std::size_t>(taps));
    double sum = 0.0;
    for (int i = 0; i < taps; ++i)
    {
        const double o = i - (taps - 1) / 2.0;
        const double ideal = std::abs(o) < 1e-6
                                 ? 2.0 * cutoff
                                 : std::sin(2.0 * std::numbers::pi * cutoff * o) / (std::numbers::pi * o);
        const double t = 2.0 * i / (taps - 1) - 1.0;
        const double window =
            besselI0(static_cast<float>(static_cast<double>(beta) * std::sqrt(std::max(0.0, 1.0 - t * t)))) /
            norm;
        h[static_cast<std::size_t>(i)] = ideal * window;
        sum += ideal * window;
    }
    if (sum > 1e-10)
        for (auto& c : h)
            c /= sum;

    target.factor = factor;
    target.taps = taps;
    target.tapsPerPhase = taps / factor;
    target.coefficients.resize(static_cast<std::size_t>(taps));
    target.reversed.resize(static_cast<std::size_t>(taps));
    target.polyphase.resize(static_cast<std::size_t>(taps));
    for (int i = 0; i < taps; ++i)
    {
        target.coefficients[static_cast<std::size_t>(i)] = static_cast<float>(h[static_cast<std::size_t>(i)]);
        target.reversed[static_cast<std::size_t>(i)] =
            static_cast<float>(h[static_cast<std::size_t>(taps - 1 - i)]);
    }
    const int perPhase = target.tapsPerPhase;
    for (int k = 0; k < factor; ++k)
        for (int j = 0; j < perPhase; ++j)
            target.polyphase[static_cast<std::size_t>(j * factor + k)] =
                target.coefficients[static_cast<std::size_t>(k + factor * (perPhase - 1 - j))];
    if (factor == 8)
    {
        target.paired.resize(static_cast<std::size_t>(taps));
        for (int j = 0; j < perPhase; ++j)
            for (int k = 0; k < factor; ++k)
                target.paired[static_cast<std::size_t>((j / 2) * 2 * factor + 2 * k + j % 2)] =
                    target.polyphase[static_cast<std::size_t>(j * factor + k)];
    }
}

double Oversampler::besselI0(float x)
{
    const double a = static_cast<double>(x) * static_cast<double>(x) / 4.0;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 24; ++k)
    {
        term *= a / (static_cast<double>(k) * k);
        sum += term;
        if (term < 1e-10)
            break;
    }
    return sum;
}
} // namespace ovk::audio
