/*
 * Synthesises two fixed calls sample by sample and mixes them into a stereo output through a
 * moving read position. A trigger hands the sounding call to a fading slot and starts the new one
 * at position zero; rendering then sums the current call with the fading ones. A position equal to
 * the table length means that a call is over, and this is the mark by which silencing, triggering
 * and rendering agree on what still plays.
 */
#include "pomwick/voice/CharacterCue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace pomwick
{
namespace
{
constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr double end = static_cast<double>(CharacterCue::tableLength);

// The calls' breath: a 32-bit linear congruential generator with a fixed start, so every build of
// the tables is the same.
class Breath
{
public:
    float white()
    {
        // Unsigned overflow is the generator's modulus of 2^32. The upper 24 bits fit a float
        // exactly: 0..16777215 times 2^-23 runs from 0 to just under 2, so the result lies in [-1,
        // 1).
        x = x * 1664525u + 1013904223u;
        return static_cast<float>(x >> 8) * 0x1.0p-23f - 1.0f;
    }

private:
    std::uint32_t x = 1739;
};

// Fills the first 16800 samples (0.35 s) and leaves the rest of the table at zero. Two bell-shaped
// bumps at 65 and 180 ms give two bursts, while the pitch drops from 620 Hz towards a wobble
// around 210 Hz.
std::vector<float> shortCallTable()
{
    std::vector<float> table(CharacterCue::tableLength, 0.0f);
    Breath breath;
    float noise = 0.0f;
    double phase = 0.0;
    for (std::size_t i = 0; i < 16800; ++i)
    {
        const double t = static_cast<double>(i) / CharacterCue::tableRate;
        const double g1 = std::exp(-std::pow((t - 0.065) / 0.035, 2.0));
        const double g2 = std::exp(-std::pow((t - 0.18) / 0.055, 2.0));
        const double frequency = 410.0 * std::exp(-18.0 * t) + 210.0 + 35.0 * std::sin(95.0 * t);
        // The phase is summed step by step because the frequency moves; the sine of 2 pi f t with
        // a moving f would sound at another pitch than f.
        phase += twoPi * frequency / CharacterCue::tableRate;
        const double tone =
            0.5 * std::sin(phase) + 0.24 * std::sin(2.0 * phase) + 0.13 * std::sin(4.0 * phase);
        noise += 0.2f * (breath.white() - noise);
        const double ramp = std::min(t / 0.008, 1.0) * std::min((0.35 - t) / 0.025, 1.0);
        table[i] = static_cast<float>((0.15 * static_cast<double>(noise) + tone) * (0.75 * g2 + g1) *
                                      static_cast<double>(0.22f) * ramp);
    }
    return table;
}

std::vector<float> longCallTable()
{
    std::vector<float> table(CharacterCue::tableLength, 0.0f);
    Breath breath;
    float noise = 0.0f;
    double phase = 0.0;
    for (std::size_t j = 0; j < table.size(); ++j)
    {
        const double t = static_cast<double>(j) / CharacterCue::tableRate;
        const double wobble = std::sin(26.0 * std::numbers::pi * t); // 13 Hz
        // The base stays within 0..1, so the fractional power is defined. The swell has the
        // wobble's 13 Hz but runs 1.2 radians behind it, and the power narrows its peaks.
        const double swell = std::pow(0.5 * std::sin(26.0 * std::numbers::pi * t - 1.2) + 0.5, 2.5);
        const double progress = t / 0.85;
        // Glides from 620 Hz down to 430 Hz, swinging 22 percent either way.
        const double frequency = (1.0 + 0.22 * wobble) * (620.0 - 190.0 * progress);
        phase += twoPi * frequency / CharacterCue::tableRate;
        const double tone = 0.5 * std::sin(phase) + 0.28 * std::sin(2.0 * phase) +
                            0.18 * std::sin(3.0 * phase) + 0.126 * std::sin(5.0 * phase);
        noise += 0.25f * (breath.white() - noise);
        const double ramp = std::min(t / 0.012, 1.0) * std::min((0.85 - t) / 0.08, 1.0);
        table[j] = static_cast<float>((0.25 * static_cast<double>(noise) + tone) * (0.88 * swell + 0.12) *
                                      (1.0 - 0.35 * progress) * ramp * static_cast<double>(0.22f));
    }
    return table;
}
} // namespace

const CharacterCue::Tables& CharacterCue::sharedTables()
{
    static const Tables shared{shortCallTable(), longCallTable()};
    return shared;
}

CharacterCue::CharacterCue() : tables(&sharedTables()) {}

const std::vector<float>& CharacterCue::table(bool variant) const
{
    static const std::vector<float> none;
    if (tables == nullptr)
        return none;
    return variant ? tables->longCall : tables->shortCall;
}

void CharacterCue::prepare(double sampleRate)
{
    rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : tableRate;
    silence();
}

void CharacterCue::silence()
{
    current.position = end;
    for (auto& call : fading)
    {
        call.position = end;
        call.fade = 0.0f;
    }
}

bool CharacterCue::sounding() const
{
    return current.position < end ||
           std::any_of(fading.begin(), fading.end(),
                       [](const Call& c) { return c.position < end && c.fade > 0.0f; });
}

void CharacterCue::trigger(bool variant)
{
    if (tables == nullptr)
        return;
    if (current.position < end)
    {
        // The sounding call fades out in a free slot; when every slot is taken, the quietest one
        // (the one closest to silence) gives way.
        auto* slot = &fading[0];
        for (auto& call : fading)
        {
            if (call.position >= end || call.fade <= 0.0f)
            {
                slot = &call;
                break;
            }
            if (call.fade < slot->fade)
                slot = &call;
        }
        *slot = current;
        // The current call is read without its fade, so the copy has to be given full level here
        // for render to take down.
        slot->fade = 1.0f;
    }
    current.table = variant ? &tables->longCall : &tables->shortCall;
    current.position = 0.0;
}

float CharacterCue::read(const Call& call)
{
    const auto index = static_cast<std::size_t>(call.position);
    // An ended call leaves here before its table pointer is read, which is still null in a call
    // that was never triggered.
    if (index + 1 >= tableLength)
        return 0.0f;
    const auto& t = *call.table;
    const auto frac = static_cast<float>(call.position - static_cast<double>(index));
    return t[index] + (t[index + 1] - t[index]) * frac;
}

void CharacterCue::render(float* left, float* right, int count, float level)
{
    if (count <= 0 || !sounding())
        return;
    // Table samples per output sample: 0.5 at 96 kHz, so pitch and duration stay the same at every
    // output rate.
    const double step = tableRate / rate;
    const auto fadeStep = static_cast<float>(1.0 / (0.012 * rate));
    for (int i = 0; i < count; ++i)
    {
        float v = read(current);
        for (auto& call : fading)
            if (call.fade > 0.0f && call.position < end)
            {
                v += read(call) * call.fade;
                call.fade = std::max(0.0f, call.fade - fadeStep);
                call.position = std::min(call.position + step, end);
            }
        v *= level;
        // The closer the output already is to full scale, the less is added: 0.5 and a call sample
        // of 0.2 give 0.6. While both lie within -1..1, so does the sum.
        left[i] += (1.0f - std::abs(left[i])) * v;
        right[i] += (1.0f - std::abs(right[i])) * v;
        current.position = std::min(current.position + step, end);
    }
}
} // namespace pomwick
