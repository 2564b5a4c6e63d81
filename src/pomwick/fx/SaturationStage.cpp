#include "pomwick/fx/SaturationStage.h"

#include <algorithm>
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

    LogCoshTable()
    {
        for (std::size_t i = 0; i < size; ++i)
        {
            const double u = static_cast<double>(i) / knotsPerUnit;
            value[i] = u + std::log1p(std::exp(-2.0 * u)) - std::numbers::ln2;
            slope[i] = std::tanh(u) / knotsPerUnit;
        }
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
        return (2.0 * t3 - 3.0 * t2 + 1.0) * value[i] + (t3 - 2.0 * t2 + t) * slope[i] +
               (3.0 * t2 - 2.0 * t3) * value[i + 1] + (t3 - t2) * slope[i + 1];
    }

private:
    static constexpr std::size_t size = static_cast<std::size_t>(end * knotsPerUnit) + 2;
    std::array<double, size> value{};
    std::array<double, size> slope{};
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

} // namespace

void SaturationStage::Path::prepare(double rate, bool oversampled)
{
    if (oversampled)
    {
        oversampler = std::make_unique<ovk::audio::Oversampler>();
        oversampler->prepareCapacity(rate, 1, 2, ovk::audio::Oversampler::mediumFilter, false);
    }
    else
    {
        oversampler.reset();
    }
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
