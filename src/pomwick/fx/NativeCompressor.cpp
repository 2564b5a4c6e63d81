/*
 * Compresses a stereo signal in place with one gain for both channels, taken from the louder of
 * the two. prepare() sets the rate and defaults, configure() sets ramp targets, and
 * compressSample() advances the ramps, smooths the gain reduction in decibels and applies the
 * gain. process() and processRun() wrap it and turn the gain into a meter reading, while
 * passUnchanged() tells whether a block needs no processing at all. prepare() has to come before
 * configure(), because it restores the default settings and switches the compressor off.
 */
#include "pomwick/fx/NativeCompressor.h"

#include "ovk/audio/TimeConstant.h"
#include "pomwick/fx/ModuleValues.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick
{

void NativeCompressor::prepare(double rate)
{
    // The rate comes first because the ramp length and the attack and release coefficients set by
    // reset() depend on it.
    sampleRate = fx::moduleRate(rate);
    settings = CompressorParameters{-18.0f, 3.0f, 15.0f, 120.0f, 6.0f, 0.0f, 1.0f};
    on = false;
    const int ramp = fx::settingRampLength(sampleRate);
    for (auto* r : {&threshold, &ratio, &knee, &makeup, &mix, &attack, &release})
        r->setLength(ramp);
    shaper.setKneeType(ovk::audio::KneeShaper::KneeType::quadratic);
    reset();
}

float NativeCompressor::coefficientFor(float milliseconds) const noexcept
{
    // Turns the coefficient into the share of the remaining distance that compressSample() covers
    // in one sample.
    return static_cast<float>(1.0 - ovk::audio::timeConstantCoefficient(milliseconds, sampleRate));
}

// Leaves mix out, because its target also depends on whether the compressor is on; reset() and
// configure() handle it themselves.
void NativeCompressor::follow(bool jump) noexcept
{
    const auto move = [jump](ovk::audio::LinearRamp& ramp, float value)
    {
        if (jump)
            ramp.reset(value);
        else
            ramp.setTarget(value);
    };
    move(threshold, settings.threshold);
    move(ratio, settings.ratio);
    move(knee, settings.knee);
    move(makeup, settings.makeup);
    // The per-sample coefficients are ramped, not the milliseconds, so no time constant has to be
    // worked out for each sample.
    move(attack, coefficientFor(settings.attack));
    move(release, coefficientFor(settings.release));
}

void NativeCompressor::reset() noexcept
{
    smoothedReduction = 0.0;
    shown = 0.0f;
    follow(true);
    // The other settings jump to their values, but the wet share starts at zero and ramps up, so
    // an enabled compressor fades in from dry.
    mix.reset(0.0f);
    if (on && settings.mix != 0.0f)
        mix.setTarget(settings.mix);
}

void NativeCompressor::configure(bool isOn, const CompressorParameters& p) noexcept
{
    // The fallbacks equal the defaults in prepare(), so a non-finite threshold gives -18 dB, while
    // a finite -80 is clamped to -60.
    settings.threshold = fx::settingWithin(p.threshold, -60.0f, 0.0f, -18.0f);
    settings.ratio = fx::settingWithin(p.ratio, 1.0f, 20.0f, 3.0f);
    settings.attack = fx::settingWithin(p.attack, 0.1f, 100.0f, 15.0f);
    settings.release = fx::settingWithin(p.release, 10.0f, 1000.0f, 120.0f);
    settings.knee = fx::settingWithin(p.knee, 0.0f, 24.0f, 6.0f);
    settings.makeup = fx::settingWithin(p.makeup, -12.0f, 24.0f, 0.0f);
    settings.mix = fx::settingWithin(p.mix, 0.0f, 1.0f, 1.0f);
    on = isOn;
    follow(false);
    // Switching off fades the share to zero; compressSample() keeps compressing until it gets
    // there.
    mix.setTarget(on ? settings.mix : 0.0f);
}

bool NativeCompressor::passUnchanged(const float* left, const float* right, int count) noexcept
{
    // A moving ramp advances only in compressSample(), so skipping the block would leave it stuck
    // short of its target.
    for (const auto* r : {&threshold, &ratio, &knee, &makeup, &mix, &attack, &release})
        if (r->moving())
            return false;
    if (!on && mix.value() == 0.0f)
    {
        smoothedReduction = 0.0;
        shown = 0.0f;
        return true;
    }
    // Silence with no reduction held: the level reads -160 dB, which asks for none, and a zero stays
    // zero whatever the gain (the silence between notes costs next to nothing).
    if (smoothedReduction != 0.0)
        return false;
    // NaN also compares unequal to zero, so such a block goes on to compressSample(), which
    // replaces the sample with 0 while compressing.
    for (int i = 0; i < count; ++i)
        if (left[i] != 0.0f || right[i] != 0.0f)
            return false;
    // The shaper keeps its knee width between calls, so it is set to the current value before the
    // question is asked.
    shaper.setKneeWidth(std::clamp(knee.value(), 0.0f, 24.0f));
    if (shaper.calculateGR(-160.0f, threshold.value(), ratio.value()) != 0.0f)
        return false;
    shown = 0.0f;
    return true;
}

NativeCompressor::Step NativeCompressor::compressSample(float& left, float& right) noexcept
{
    // All seven ramps step before the early return, which keeps them in time even while the
    // compressor is off.
    const float t = threshold.next();
    const float r = ratio.next();
    const float w = knee.next();
    const float m = makeup.next();
    const float share = mix.next();
    const double a = attack.next();
    const double rel = release.next();

    if (!on && share == 0.0f)
    {
        smoothedReduction = 0.0;
        return {1.0, 1.0f};
    }

    const float xl = std::isfinite(left) ? left : 0.0f;
    const float xr = std::isfinite(right) ? right : 0.0f;
    const float peak = std::max(std::abs(xl), std::abs(xr));
    // Digital silence gets a fixed floor, since the logarithm of zero is minus infinity.
    const float level = peak > 0.0f ? 20.0f * std::log10(peak) : -160.0f;

    shaper.setKneeWidth(std::clamp(w, 0.0f, 24.0f));
    // The sign is flipped so that reduction is held as a positive number of decibels.
    const double target = -static_cast<double>(shaper.calculateGR(level, t, r));
    // Attack applies while the reduction grows, release otherwise: from 2 dB towards 6 dB with a
    // coefficient of 0.1, the next value is 2.4 dB.
    smoothedReduction += (target - smoothedReduction) * (target > smoothedReduction ? a : rel);
    // The release only creeps towards zero, and passUnchanged() needs an exact zero before it can
    // skip silence.
    if (smoothedReduction < 1e-12)
        smoothedReduction = 0.0;

    // 10^(dB / 20) as an exponential, which costs less than pow.
    constexpr double decibelsToExponent = std::numbers::ln10 / 20.0;
    const double mixShare = share;
    // Blends dry and compressed as a single gain, without make-up: 6 dB of reduction is a gain of
    // about 0.501, which at a mix of 0.5 becomes about 0.751.
    const double shownGain = (std::exp(-smoothedReduction * decibelsToExponent) - 1.0) * mixShare + 1.0;
    // Without make-up gain the applied gain is the shown one to the bit (0 - x is -x): one exponential
    // a sample instead of two (the compressor's part of the full-load rack).
    const double applied =
        m == 0.0f
            ? shownGain
            : (std::exp((static_cast<double>(m) - smoothedReduction) * decibelsToExponent) - 1.0) * mixShare +
                  1.0;
    const auto gain = static_cast<float>(applied);
    left = xl * gain;
    right = xr * gain;
    return {shownGain, gain};
}

float NativeCompressor::shownOf(double shownGain) noexcept
{
    // A gain of 0.751 reads as about 2.5 dB of reduction; a gain of 1 reads as zero.
    return shownGain < 1.0 ? static_cast<float>(-20.0 * std::log10(shownGain)) : 0.0f;
}

bool NativeCompressor::process(float& left, float& right) noexcept
{
    const Step step = compressSample(left, right);
    shown = shownOf(step.shownGain);
    return step.gain != 1.0f;
}

float NativeCompressor::processRun(float* left, float* right, int count) noexcept
{
    // The meter only grows as the shown gain falls: one logarithm of the run's smallest gain instead
    // of one a sample.
    double smallest = 1.0;
    double last = 1.0;
    for (int i = 0; i < count; ++i)
    {
        last = compressSample(left[i], right[i]).shownGain;
        smallest = std::min(smallest, last);
    }
    // The stored reading follows the last sample, while the return value is the run's peak: gains
    // of 0.9, 0.5 and 0.8 store about 1.9 dB and return about 6 dB. An empty run gives zero for
    // both.
    shown = shownOf(last);
    return shownOf(smallest);
}

} // namespace pomwick
