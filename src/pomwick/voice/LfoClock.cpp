/*
 * Works out LFO values from the settings, the clock's phase and the host's timing. stepOf fixes
 * the rate and phase step for a render call; valueAt then picks the clock's own phase or the
 * host's position, adds the start phase and evaluates the shape. valueAt leaves the clock where it
 * is: next() in the header moves it afterwards, even while the value follows the host.
 */
#include "pomwick/voice/LfoClock.h"

#include "ovk/audio/TurnSine.h"
#include "pomwick/voice/LfoMath.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
namespace
{
float shapeValue(std::int32_t shape, double d, unsigned seed, std::int64_t cycle)
{
    switch (shape)
    {
    case 0:
        return static_cast<float>(ovk::audio::TurnSine::sine(d));
    case 1:
        // A triangle: -1 at d = 0, up to 1 at 0.5 and back down.
        return static_cast<float>(1.0 - 4.0 * std::abs(d - 0.5));
    case 2:
        return static_cast<float>(2.0 * d - 1.0);
    case 3:
        return d < 0.5 ? 1.0f : -1.0f;
    default:
        return LfoClock::heldValue(seed, cycle);
    }
}
} // namespace

float LfoClock::heldValue(unsigned seed, std::int64_t cycle)
{
    const auto n = static_cast<std::uint64_t>(cycle);
    // Both halves of the cycle number enter the hash; a negative cycle wraps to a well-defined
    // unsigned value.
    std::uint32_t x = static_cast<std::uint32_t>(seed) ^ static_cast<std::uint32_t>(n) ^
                      static_cast<std::uint32_t>(n >> 32);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    constexpr float step = 1.1920930e-7f; // a hair above 2^-23, so the top of the range reaches 1
    return static_cast<float>((x >> 8) ^ (x >> 24)) * step - 1.0f;
}

LfoClock::Step LfoClock::stepOf(const LfoParameters& parameters, double sampleRate, const Timing& timing)
{
    Step step;
    step.beats = LfoMath::beatsOf(parameters.division);
    step.bpm = std::clamp(timing.bpm, 20.0, 400.0);
    // At 120 bpm a cycle of 4 beats gives 120 / 240 = 0.5 Hz.
    step.rate = parameters.tempo ? step.bpm / (step.beats * 60.0)
                                 : std::clamp(static_cast<double>(parameters.hz), 0.02, 20.0);
    step.increment = step.rate / sampleRate;
    step.offset = std::clamp(static_cast<double>(parameters.phase), 0.0, 360.0) / 360.0;
    return step;
}

float LfoClock::valueAt(const LfoParameters& parameters, const Step& step, double sampleRate,
                        const Timing& timing, int sampleIndex, unsigned seed, bool shared) const
{
    const double beats = step.beats;
    const double bpm = step.bpm;
    const double rate = step.rate;
    double u = phase;
    std::int64_t cycle = cycles;
    // Locked to the host: the phase follows the host's position instead of the clock's own.
    if (parameters.mode == 2 && shared)
    {
        // With the host stopped the index does not count, so the whole block reads one position.
        const double played = timing.playing ? static_cast<double>(sampleIndex) : 0.0;
        bool locked = false;
        double position = 0.0;
        if (parameters.tempo && timing.hasPpq)
        {
            // The position in cycles: ppq 10 with 4 beats a cycle is 2.5 at sample 0, so cycle 2
            // at phase 0.5.
            position = (bpm * played / (60.0 * sampleRate) + timing.ppq) / beats;
            locked = true;
        }
        else if (!parameters.tempo && timing.hasSamples)
        {
            position = (played + static_cast<double>(timing.samples)) * rate / sampleRate;
            locked = true;
        }
        if (locked)
        {
            // floor keeps the phase within 0..1 before the host's zero too: -0.25 becomes cycle -1
            // at phase 0.75.
            const double whole = std::floor(position);
            cycle = static_cast<std::int64_t>(whole);
            u = position - whole;
        }
    }
    const double shifted = u + step.offset;
    const double e = std::floor(shifted);
    // A start phase that carries past 1 counts as the next cycle, so the held value changes where
    // the shifted phase wraps: 0.9 + 0.25 reads 0.15 of cycle + 1.
    float value = shapeValue(parameters.shape, shifted - e, seed, cycle + static_cast<std::int64_t>(e));
    if (parameters.unipolar)
        value = (value + 1.0f) * 0.5f;
    return value;
}
} // namespace pomwick
