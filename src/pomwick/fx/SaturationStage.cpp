#include "pomwick/fx/SaturationStage.h"

#include "pomwick/fx/QuietMemory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cmath>
#include <numbers>

namespace pomwick
{

namespace
{

template<SaturationModel Model>
double shaperOf(double u) noexcept
{
    if constexpr (Model == SaturationModel::tanh)
        return std::tanh(u);
    else if constexpr (Model == SaturationModel::cubic)
        return std::abs(u) < 1.5 ? u - (4.0 / 27.0) * u * u * u : std::copysign(1.0, u);
    else
        return std::clamp(u, -1.0, 1.0);
}

// log(cosh u) for |u| below 18.5 from a cubic Hermite table of its values and slopes (tanh) at
// knots 1/64 apart. The shaper only ever divides differences of it by the step between inputs, so
// what matters is the error of its slope, which stays below 0.016 / 64^3 (6e-8) and is smooth; the
// values themselves are within 1e-9. Past 18.5, |u| - ln 2 is exact to the last bit.
class LogCoshTable
{
public:
    static constexpr double knotsPerUnit = 64.0;
    static constexpr double end = 18.5;
    static constexpr std::size_t size = static_cast<std::size_t>(end * knotsPerUnit) + 2;

    // The four numbers one interval needs, side by side so that one load fetches them: the value
    // and slope at its left knot, then at its right knot.
    struct Interval
    {
        double value0, slope0, value1, slope1;
    };

    LogCoshTable()
    {
        std::array<double, size> value{};
        std::array<double, size> slope{};
        for (std::size_t i = 0; i < size; ++i)
        {
            const double u = static_cast<double>(i) / knotsPerUnit;
            value[i] = u + std::log1p(std::exp(-2.0 * u)) - std::numbers::ln2;
            slope[i] = std::tanh(u) / knotsPerUnit;
        }
        for (std::size_t i = 0; i + 1 < size; ++i)
            intervals[i] = {value[i], slope[i], value[i + 1], slope[i + 1]};
    }

    double operator()(double a) const noexcept
    {
        if (a >= end)
            return a - std::numbers::ln2;
        const double position = a * knotsPerUnit;
        const auto i = static_cast<std::size_t>(position);
        const double t = position - static_cast<double>(i);
        const double t2 = t * t;
        const double t3 = t2 * t;
        const Interval& k = intervals[i];
        return (2.0 * t3 - 3.0 * t2 + 1.0) * k.value0 + (t3 - 2.0 * t2 + t) * k.slope0 +
               (3.0 * t2 - 2.0 * t3) * k.value1 + (t3 - t2) * k.slope1;
    }

    const Interval* data() const noexcept { return intervals.data(); }

private:
    std::array<Interval, size - 1> intervals{};
};

const LogCoshTable logCosh;

// Antiderivatives of the shapers, zero at zero.
template<SaturationModel Model>
double integralOf(double u) noexcept
{
    const double a = std::abs(u);
    if constexpr (Model == SaturationModel::tanh)
        return logCosh(a);
    else if constexpr (Model == SaturationModel::cubic)
        return a < 1.5 ? 0.5 * u * u - u * u * u * u / 27.0 : a - 0.5625;
    else
        return a < 1.0 ? 0.5 * u * u : a - 0.5;
}

// A drive the cache can never hold: drive gains are 1 or more.
constexpr double noCachedDrive = -1.0;

#if defined(__x86_64__)
// GCC 12 takes the undefined merge sources inside its AVX-512 shuffle intrinsics for uninitialised
// values once they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// Doubles side by side (GCC and Clang vector extension), four with AVX2 and eight with AVX-512, with
// the integers and floats of as many lanes.
template<int Width>
struct Lanes;

template<>
struct Lanes<4>
{
    using Double = double __attribute__((vector_size(32)));
    using Long = std::int64_t __attribute__((vector_size(32)));
    using Int = std::int32_t __attribute__((vector_size(16)));
    using Float = float __attribute__((vector_size(16)));
};

template<>
struct Lanes<8>
{
    using Double = double __attribute__((vector_size(64)));
    using Long = std::int64_t __attribute__((vector_size(64)));
    using Int = std::int32_t __attribute__((vector_size(32)));
    using Float = float __attribute__((vector_size(32)));
};

// Vectors go out through references, so none crosses a call boundary. Everything from here to
// the kernels' entry points is inlined into them (flatten), where the processor's features are on.
template<class Vector, class Scalar>
inline void splat(Vector& lanes, Scalar v) noexcept
{
    for (std::size_t i = 0; i < sizeof lanes / sizeof v; ++i)
        lanes[i] = v;
}

template<class Vector>
inline void loadLanes(Vector& v, const void* p) noexcept
{
    std::memcpy(&v, p, sizeof v);
}

// The table's intervals at four positions: their left values, left slopes, right values and right
// slopes, each as one vector.
[[gnu::target("avx2")]] inline void fetchIntervals(const int* lanes, Lanes<4>::Double (&k)[4]) noexcept
{
    const LogCoshTable::Interval* intervals = logCosh.data();
    const __m256d r0 = _mm256_loadu_pd(&intervals[lanes[0]].value0);
    const __m256d r1 = _mm256_loadu_pd(&intervals[lanes[1]].value0);
    const __m256d r2 = _mm256_loadu_pd(&intervals[lanes[2]].value0);
    const __m256d r3 = _mm256_loadu_pd(&intervals[lanes[3]].value0);
    const __m256d low01 = _mm256_unpacklo_pd(r0, r1);
    const __m256d high01 = _mm256_unpackhi_pd(r0, r1);
    const __m256d low23 = _mm256_unpacklo_pd(r2, r3);
    const __m256d high23 = _mm256_unpackhi_pd(r2, r3);
    k[0] = reinterpret_cast<Lanes<4>::Double>(_mm256_permute2f128_pd(low01, low23, 0x20));
    k[1] = reinterpret_cast<Lanes<4>::Double>(_mm256_permute2f128_pd(high01, high23, 0x20));
    k[2] = reinterpret_cast<Lanes<4>::Double>(_mm256_permute2f128_pd(low01, low23, 0x31));
    k[3] = reinterpret_cast<Lanes<4>::Double>(_mm256_permute2f128_pd(high01, high23, 0x31));
}

// The same for eight positions: intervals 0 and 2, 1 and 3, 4 and 6, 5 and 7 share a register, so
// that after the pairwise unpacking each quarter holds two successive lanes of one number.
[[gnu::target("avx512f")]] inline void fetchIntervals(const int* lanes, Lanes<8>::Double (&k)[4]) noexcept
{
    const LogCoshTable::Interval* intervals = logCosh.data();
    __m512d r[4];
    for (int q = 0; q < 4; ++q)
    {
        // Registers hold lanes 0 and 2, 1 and 3, 4 and 6, 5 and 7.
        const int first = (q & 1) + 4 * (q >> 1);
        r[q] = _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_loadu_pd(&intervals[lanes[first]].value0)),
                                  _mm256_loadu_pd(&intervals[lanes[first + 2]].value0), 1);
    }
    const __m512d r02 = r[0], r13 = r[1], r46 = r[2], r57 = r[3];
    const __m512d low0123 = _mm512_unpacklo_pd(r02, r13);
    const __m512d high0123 = _mm512_unpackhi_pd(r02, r13);
    const __m512d low4567 = _mm512_unpacklo_pd(r46, r57);
    const __m512d high4567 = _mm512_unpackhi_pd(r46, r57);
    k[0] = reinterpret_cast<Lanes<8>::Double>(_mm512_shuffle_f64x2(low0123, low4567, 0x88));
    k[1] = reinterpret_cast<Lanes<8>::Double>(_mm512_shuffle_f64x2(high0123, high4567, 0x88));
    k[2] = reinterpret_cast<Lanes<8>::Double>(_mm512_shuffle_f64x2(low0123, low4567, 0xdd));
    k[3] = reinterpret_cast<Lanes<8>::Double>(_mm512_shuffle_f64x2(high0123, high4567, 0xdd));
}

// The masks come by reference: clang refuses a wide vector passed by value from code built without
// the instruction set (the templates below, before they are flattened into their callers).
[[gnu::target("avx2")]] inline int laneBits(const Lanes<4>::Long& mask) noexcept
{
    return _mm256_movemask_pd(reinterpret_cast<__m256d>(mask));
}

[[gnu::target("avx512f")]] inline int laneBits(const Lanes<8>::Long& mask) noexcept
{
    const auto m = reinterpret_cast<__m512i>(mask);
    return _mm512_test_epi64_mask(m, m);
}

// The tanh shaper's quotients `Width` inputs at a time: the same operations in the same order as the
// scalar path, without fused multiply-adds, so every width gives the same samples to the last bit.
// x holds the previous input then `count` (a multiple of Width) new ones; integral[0] is known.
template<int Width>
void tanhQuotients(const double* x, double* integral, float* out, int count, double driveGain) noexcept
{
    using Double = typename Lanes<Width>::Double;
    using Long = typename Lanes<Width>::Long;
    using Int = typename Lanes<Width>::Int;
    using Float = typename Lanes<Width>::Float;
    Double gain, end, lastPosition, knotsPerUnit, one, two, three, ln2, half, tiny;
    splat(gain, driveGain);
    splat(end, LogCoshTable::end);
    splat(lastPosition, static_cast<double>(LogCoshTable::size - 2));
    splat(knotsPerUnit, LogCoshTable::knotsPerUnit);
    splat(one, 1.0);
    splat(two, 2.0);
    splat(three, 3.0);
    splat(ln2, std::numbers::ln2);
    splat(half, 0.5);
    splat(tiny, 1e-5);
    Long magnitude;
    splat(magnitude, std::int64_t{0x7fffffffffffffff});
    Double current, previous, interval[4];
    for (int k = 1; k <= count; k += Width)
    {
        loadLanes(current, x + k);
        const auto a = reinterpret_cast<Double>(reinterpret_cast<Long>(gain * current) & magnitude);
        // Lanes past the table read its last interval and take the straight line instead.
        const Double scaled = a * knotsPerUnit;
        const Double position = scaled < lastPosition ? scaled : lastPosition;
        const Int index = __builtin_convertvector(position, Int);
        const Double t = position - __builtin_convertvector(index, Double);
        const Double t2 = t * t;
        const Double t3 = t2 * t;
        int lanes[Width];
        std::memcpy(lanes, &index, sizeof lanes);
        fetchIntervals(lanes, interval);
        const Double h00 = two * t3 - three * t2 + one;
        const Double h10 = t3 - two * t2 + t;
        const Double h01 = three * t2 - two * t3;
        const Double h11 = t3 - t2;
        const Double curve = h00 * interval[0] + h10 * interval[1] + h01 * interval[2] + h11 * interval[3];
        const Double value = a >= end ? a - ln2 : curve;
        std::memcpy(integral + k, &value, sizeof value);
    }
    Double last, before;
    for (int k = 1; k <= count; k += Width)
    {
        loadLanes(current, x + k);
        loadLanes(previous, x + k - 1);
        loadLanes(last, integral + k);
        loadLanes(before, integral + k - 1);
        const Double difference = current - previous;
        const Double quotient = (last - before) / (gain * difference);
        const Float narrowed = __builtin_convertvector(quotient, Float);
        std::memcpy(out + k - 1, &narrowed, sizeof narrowed);
        const auto distance = reinterpret_cast<Double>(reinterpret_cast<Long>(difference) & magnitude);
        const int close = laneBits(distance < tiny);
        if (close != 0)
        {
            const Double midpoint = gain * half * (current + previous);
            for (int lane = 0; lane < Width; ++lane)
                if ((close >> lane) & 1)
                    out[k - 1 + lane] = static_cast<float>(std::tanh(midpoint[lane]));
        }
    }
}

// Shapes `groups` successive groups of `factor` (4 or 8) samples in place, group n with
// driveGains[n], carrying the shaper's state from one group to the next as shape() does. Groups
// that share a drive (every group while the drive holds still) go through as one series: each
// group's first antiderivative is then its predecessor's last, which the series already holds, so
// the samples are the same to the bit and the per-group setup is paid once per series (the
// saturation's share of the full-load rack). Eight lanes take what they can, four the rest.
template<int Width>
void tanhRun(double& previous, double& previousIntegral, double& integralDrive, float* samples, int groups,
             int factor, const float* driveGains) noexcept
{
    constexpr int longest = SaturationStage::longestRun * 8;
    alignas(64) double x[longest + 1];
    alignas(64) double integral[longest + 1];
    for (int n = 0; n < groups;)
    {
        const float drive = driveGains[n];
        int end = n + 1;
        while (end < groups && end - n < SaturationStage::longestRun && driveGains[end] == drive)
            ++end;
        float* series = samples + n * factor;
        const int length = (end - n) * factor;
        const double driveGain = drive;
        x[0] = previous;
        integral[0] = integralDrive == driveGain ? previousIntegral : logCosh(std::abs(driveGain * x[0]));
        for (int k = 1; k <= length; ++k)
            x[k] = series[k - 1];
        const int wide = length / Width * Width;
        tanhQuotients<Width>(x, integral, series, wide, driveGain);
        if constexpr (Width > 4)
            if (wide < length)
                tanhQuotients<4>(x + wide, integral + wide, series + wide, length - wide, driveGain);
        previous = x[length];
        previousIntegral = integral[length];
        integralDrive = driveGain;
        n = end;
    }
}

[[gnu::target("avx2"), gnu::flatten]] void tanhRunAvx2(double& previous, double& previousIntegral,
                                                       double& integralDrive, float* samples, int groups,
                                                       int factor, const float* driveGains) noexcept
{
    tanhRun<4>(previous, previousIntegral, integralDrive, samples, groups, factor, driveGains);
}

// Eight lanes: about half the shaper's time at 8x, where it was a twentieth of the full-load rack's.
[[gnu::target("avx512f"), gnu::flatten]] void tanhRunWidest(double& previous, double& previousIntegral,
                                                            double& integralDrive, float* samples, int groups,
                                                            int factor, const float* driveGains) noexcept
{
    tanhRun<8>(previous, previousIntegral, integralDrive, samples, groups, factor, driveGains);
}

#pragma GCC diagnostic pop

// Decided once, while the program loads, so the audio thread never asks: 2 for AVX-512, 1 for AVX2.
const int tanhWidth = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") ? 2 : (__builtin_cpu_supports("avx2") ? 1 : 0);
}();

// The shaper's state through tanhRun() at the widest the processor allows.
inline void tanhRunWidestAvailable(double& previous, double& previousIntegral, double& integralDrive,
                                   float* samples, int groups, int factor, const float* driveGains) noexcept
{
    if (tanhWidth == 2)
        tanhRunWidest(previous, previousIntegral, integralDrive, samples, groups, factor, driveGains);
    else
        tanhRunAvx2(previous, previousIntegral, integralDrive, samples, groups, factor, driveGains);
}
#endif

} // namespace

void SaturationStage::Path::prepare(double rate, bool oversampled)
{
    if (oversampled)
    {
        oversampler = std::make_unique<ovk::audio::Oversampler>();
        oversampler->prepareCapacity(rate, longestRun, 2, ovk::audio::Oversampler::mediumFilter, false);
    }
    else
    {
        oversampler.reset();
    }
}

SaturationStage::Path& SaturationStage::Path::operator=(const Path& other) noexcept
{
    channels = other.channels;
    oversamplingMode = other.oversamplingMode;
    shaper = other.shaper;
    if (oversampler != nullptr && other.oversampler != nullptr)
        oversampler->copyStateFrom(*other.oversampler);
    return *this;
}

void SaturationStage::Path::configure(int newMode, SaturationModel newModel) noexcept
{
    oversamplingMode = oversampler != nullptr ? newMode : 0;
    shaper = newModel;
    for (auto& channel : channels)
        channel = Channel{0.0, 0.0, noCachedDrive, {}, 0};
    if (oversampler != nullptr)
        oversampler->setMode(oversamplingMode);
}

template<SaturationModel Model>
void SaturationStage::Path::shape(Channel& state, float* samples, int count, double driveGain) noexcept
{
#if defined(__x86_64__)
    if constexpr (Model == SaturationModel::tanh)
    {
        if (tanhWidth != 0 && count % 4 == 0)
        {
            // Drive gains are floats widened to double, so the narrowing here is exact.
            const auto gain = static_cast<float>(driveGain);
            tanhRunWidestAvailable(state.previous, state.previousIntegral, state.integralDrive, samples, 1,
                                   count, &gain);
            return;
        }
    }
#endif
    // Inputs and antiderivatives with the previous input in front; every quotient then stands on
    // its own, so the loops carry no dependency from one sample to the next.
    std::array<double, 9> x{};
    std::array<double, 9> integral{};
    x[0] = state.previous;
    // The antiderivative at the previous input is the one taken a sample ago unless the drive moved.
    integral[0] =
        state.integralDrive == driveGain ? state.previousIntegral : integralOf<Model>(driveGain * x[0]);
    const auto n = static_cast<std::size_t>(count);
    for (std::size_t k = 1; k <= n; ++k)
    {
        x[k] = samples[k - 1];
        integral[k] = integralOf<Model>(driveGain * x[k]);
    }
    for (std::size_t k = 1; k <= n; ++k)
    {
        const double difference = x[k] - x[k - 1];
        const double quotient = (integral[k] - integral[k - 1]) / (driveGain * difference);
        const double midpoint = driveGain * 0.5 * (x[k] + x[k - 1]);
        // Nearly equal inputs would divide rounding noise: the shaper at their midpoint instead.
        samples[k - 1] =
            static_cast<float>(std::abs(difference) < 1e-5 ? shaperOf<Model>(midpoint) : quotient);
    }
    state.previous = x[n];
    state.previousIntegral = integral[n];
    state.integralDrive = driveGain;
}

template<SaturationModel Model>
float SaturationStage::Path::render(int channel, float x, float driveGain, bool delayed) noexcept
{
    Channel& state = channels[static_cast<std::size_t>(channel)];
    const double drive = driveGain;
    if (oversamplingMode == 0)
    {
        float y = x;
        shape<Model>(state, &y, 1, drive);
        if (!delayed)
            return y;
        // The unoversampled path takes the same fixed latency as the filters of the others.
        state.ring[static_cast<std::size_t>(state.ringPosition)] = y;
        state.ringPosition = (state.ringPosition + 1) & 31;
        return state.ring[static_cast<std::size_t>(state.ringPosition)];
    }
    const float* input[] = {&x, &x};
    float* high = oversampler->upsample(input, 1, channel);
    shape<Model>(state, high, oversampler->factor(), drive);
    float y = 0.0f;
    oversampler->downsample(high, &y, 1, channel);
    return y;
}

template<SaturationModel Model>
void SaturationStage::Path::renderRunOf(int channel, const float* x, const float* driveGains, float* out,
                                        int count, bool delayed) noexcept
{
    if (oversamplingMode == 0)
    {
        for (int n = 0; n < count; ++n)
            out[n] = render<Model>(channel, x[n], driveGains[n], delayed);
        return;
    }
    Channel& state = channels[static_cast<std::size_t>(channel)];
    const float* input[] = {x, x};
    float* high = oversampler->upsample(input, count, channel);
    const int factor = oversampler->factor();
#if defined(__x86_64__)
    if constexpr (Model == SaturationModel::tanh)
    {
        if (tanhWidth != 0 && factor % 4 == 0)
        {
            tanhRunWidestAvailable(state.previous, state.previousIntegral, state.integralDrive, high, count,
                                   factor, driveGains);
            oversampler->downsample(high, out, count, channel);
            return;
        }
    }
#endif
    for (int n = 0; n < count; ++n)
        shape<Model>(state, high + n * factor, factor, driveGains[n]);
    oversampler->downsample(high, out, count, channel);
}

void SaturationStage::Path::renderRun(int channel, const float* x, const float* driveGains, float* out,
                                      int count, bool delayed) noexcept
{
    switch (shaper)
    {
    case SaturationModel::cubic:
        return renderRunOf<SaturationModel::cubic>(channel, x, driveGains, out, count, delayed);
    case SaturationModel::hardClip:
        return renderRunOf<SaturationModel::hardClip>(channel, x, driveGains, out, count, delayed);
    case SaturationModel::tanh:
    default:
        return renderRunOf<SaturationModel::tanh>(channel, x, driveGains, out, count, delayed);
    }
}

float SaturationStage::Path::renderModel(int channel, float x, float driveGain, bool delayed) noexcept
{
    switch (shaper)
    {
    case SaturationModel::cubic:
        return render<SaturationModel::cubic>(channel, x, driveGain, delayed);
    case SaturationModel::hardClip:
        return render<SaturationModel::hardClip>(channel, x, driveGain, delayed);
    case SaturationModel::tanh:
    default:
        return render<SaturationModel::tanh>(channel, x, driveGain, delayed);
    }
}

bool SaturationStage::Path::restsAt(double driveGain) const noexcept
{
    for (const auto& channel : channels)
        if (channel.previous != 0.0 || std::signbit(channel.previous) || channel.integralDrive != driveGain)
            return false;
    return true;
}

bool SaturationStage::Path::holdsSilence() const noexcept
{
    for (const auto& channel : channels)
        if (!fx::holdsSilence(channel.ring))
            return false;
    return oversampler == nullptr || oversamplingMode == 0 || oversampler->holdsSilence();
}

void SaturationStage::Path::rest(int count, bool delayed) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        auto& channel = channels[static_cast<std::size_t>(c)];
        if (oversamplingMode != 0)
            oversampler->rest(count, c);
        else if (delayed)
            channel.ringPosition = (channel.ringPosition + count) & 31;
    }
}

void SaturationStage::prepare(double rate, SaturationQuality quality)
{
    const bool oversampled = quality != SaturationQuality::none;
    runtimeOversampling =
        quality == SaturationQuality::chosen || quality == SaturationQuality::chosenAlternate;
    mode = quality == SaturationQuality::fixed4x ? 2 : quality == SaturationQuality::fixed8x ? 3 : 0;
    model = SaturationModel::tanh;
    latencySamples = oversampled ? fixedLatency : 0;
    fadeLength = std::max(1, static_cast<int>(0.01 * rate));
    active = 0;
    for (auto& p : paths)
        p.prepare(rate, oversampled);
    clear();
}

void SaturationStage::clear() noexcept
{
    for (auto& p : paths)
        p.configure(mode, model);
    fadePosition = 0;
    historyPosition = 0;
    historyFill = 0;
}

void SaturationStage::setTarget(int newMode, SaturationModel newModel) noexcept
{
    mode = newMode;
    model = newModel;
    Path& heard = path(active);
    if (historyFill == 0 && fadePosition == 0 && (heard.mode() != mode || heard.model() != model))
        heard.configure(mode, model);
}

void SaturationStage::beginChange() noexcept
{
    Path& next = path(1 - active);
    next.configure(mode, model);
    const bool delayed = latencySamples > 0;
    for (int i = 0; i < historyFill; ++i)
    {
        const auto index =
            static_cast<std::size_t>((historyPosition - historyFill + i + historyLength) % historyLength);
        for (int channel = 0; channel < 2; ++channel)
            next.renderModel(channel, inputHistory[static_cast<std::size_t>(channel)][index],
                             driveHistory[static_cast<std::size_t>(channel)][index], delayed);
    }
    fadePosition = 1;
}

bool SaturationStage::steady() const noexcept
{
    const Path& heard = paths[static_cast<std::size_t>(active)];
    return fadePosition == 0 && heard.mode() == mode && heard.model() == model;
}

void SaturationStage::wetRun(int channel, const float* x, const float* driveGains, float* out,
                             int count) noexcept
{
    path(active).renderRun(channel, x, driveGains, out, count, latencySamples > 0);
    auto& inputs = inputHistory[static_cast<std::size_t>(channel)];
    auto& drives = driveHistory[static_cast<std::size_t>(channel)];
    int slot = historyPosition;
    for (int n = 0; n < count; ++n)
    {
        inputs[static_cast<std::size_t>(slot)] = x[n];
        drives[static_cast<std::size_t>(slot)] = driveGains[n];
        slot = slot + 1 == historyLength ? 0 : slot + 1;
    }
    if (channel == 1)
    {
        historyPosition = slot;
        historyFill = std::min(historyFill + count, historyLength);
    }
}

bool SaturationStage::restsAt(float driveGain) const noexcept
{
    return steady() && heardPath().restsAt(driveGain);
}

bool SaturationStage::holdsSilence() const noexcept
{
    return heardPath().holdsSilence();
}

void SaturationStage::rest(int count, float driveGain) noexcept
{
    if (count <= 0)
        return;
    path(active).rest(count, latencySamples > 0);
    // The history takes the silence, as the run would have recorded it.
    const int recorded = std::min(count, historyLength);
    int slot = (historyPosition + count - recorded) % historyLength;
    for (int n = 0; n < recorded; ++n)
    {
        for (std::size_t channel = 0; channel < 2; ++channel)
        {
            inputHistory[channel][static_cast<std::size_t>(slot)] = 0.0f;
            driveHistory[channel][static_cast<std::size_t>(slot)] = driveGain;
        }
        slot = slot + 1 == historyLength ? 0 : slot + 1;
    }
    historyPosition = (historyPosition + count) % historyLength;
    historyFill = std::min(historyFill + count, historyLength);
}

float SaturationStage::wet(int channel, float x, float driveGain) noexcept
{
    if (channel == 0 && fadePosition == 0)
    {
        const Path& heard = path(active);
        if (heard.mode() != mode || heard.model() != model)
            beginChange();
    }
    const bool delayed = latencySamples > 0;
    float y = path(active).renderModel(channel, x, driveGain, delayed);
    if (fadePosition > 0)
    {
        const float incoming = path(1 - active).renderModel(channel, x, driveGain, delayed);
        const double t = std::min(static_cast<double>(fadePosition) / fadeLength, 1.0);
        y += (incoming - y) * static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * t));
        if (channel == 1)
        {
            if (fadePosition >= fadeLength)
            {
                active = 1 - active;
                fadePosition = 0;
            }
            else
            {
                ++fadePosition;
            }
        }
    }
    const auto slot = static_cast<std::size_t>(historyPosition);
    inputHistory[static_cast<std::size_t>(channel)][slot] = x;
    driveHistory[static_cast<std::size_t>(channel)][slot] = driveGain;
    if (channel == 1)
    {
        historyPosition = (historyPosition + 1) % historyLength;
        historyFill = std::min(historyFill + 1, historyLength);
    }
    return y;
}

} // namespace pomwick
