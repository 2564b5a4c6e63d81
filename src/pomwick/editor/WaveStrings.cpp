/*
 * Computes the points of a string that changes from an object's sample outline on the left to a
 * wave on the right. trace() reduces the sample to 128 normalised peaks; join() interpolates
 * those, reads the wave through valueAt() at each x, and mixes the two by a weight that varies
 * along the string. valueAt() falls through to waveAt() for the basic shapes. Nothing is kept
 * between calls, and non-finite samples, phases and blends are replaced before use.
 */
#include "pomwick/editor/WaveStrings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick::strings
{
namespace
{
constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

float clampUnit(float v)
{
    return std::clamp(v, -1.0f, 1.0f);
}

float finiteOr(float v, float fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// A 32-bit integer hash mapped to -1..1 from its low 16 bits.
float hashed(std::uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return static_cast<float>(v & 0xFFFFu) / 32767.5f - 1.0f;
}

// Value noise of the unwrapped phase: the hashes of neighbouring lattice points, linearly blended.
float noise(float x, float frequency, std::uint32_t seed)
{
    // Phase 0.5 at frequency 14 gives 7, so with seed 101 the value is exactly the hash of 108.
    // The lattice index wraps at 32 bits, and the seed shifts each layer to another stretch of the
    // same hash sequence.
    const double scaled = static_cast<double>(x) * static_cast<double>(frequency);
    const double n = std::floor(scaled);
    const float f = static_cast<float>(scaled - n);
    const auto lattice = static_cast<std::uint32_t>(static_cast<std::int64_t>(n)) + seed;
    return hashed(lattice) * (1.0f - f) + hashed(lattice + 1u) * f;
}
} // namespace

float waveAt(Wave wave, float phase, float width)
{
    phase = finiteOr(phase, 0.0f);
    const float p = phase - std::floor(phase);
    // The periodic shapes use the wrapped p, but noise needs the unwrapped phase or it would
    // repeat every cycle. Negative phases all read the noise at 0.
    const float x = std::max(phase, 0.0f);
    switch (wave)
    {
    case Wave::sine:
        return std::sin(twoPi * p);
    // Three straight pieces that meet at 1 for p = 0.25 and at -1 for p = 0.75, starting and
    // ending at 0.
    case Wave::triangle:
        if (p < 0.25f)
            return 4.0f * p;
        if (p < 0.75f)
            return 2.0f - 4.0f * p;
        return 4.0f * p - 4.0f;
    case Wave::saw:
        return 2.0f * p - 1.0f;
    case Wave::square:
        return p < 0.5f ? 1.0f : -1.0f;
    case Wave::pulse:
        // A non-finite width becomes 0 before the clamp, because std::clamp would let NaN through;
        // it then draws with duty 0.05.
        return p < std::clamp(finiteOr(width, 0.0f), 0.05f, 0.95f) ? 1.0f : -1.0f;
    case Wave::whiteNoise:
        return noise(x, 14.0f, 101);
    case Wave::pinkNoise:
        return clampUnit(0.6f * noise(x, 3.0f, 211) + 0.3f * noise(x, 8.0f, 307) +
                         0.2f * noise(x, 16.0f, 401));
    case Wave::brownNoise:
        return clampUnit(0.85f * noise(x, 1.5f, 503) + 0.2f * noise(x, 5.0f, 601));
    }
    return 0.0f;
}

float valueAt(const Voice& voice, float phase, float width)
{
    if (voice.count == 0)
        return waveAt(voice.wave, phase, width);
    // Written as a negated comparison so that a NaN peak also gives a flat line instead of a
    // division by it.
    if (!(voice.peak > 1.0e-9f))
        return 0.0f;
    phase = finiteOr(phase, 0.0f);
    float sum = 0.0f;
    const std::size_t count = std::min(voice.count, voice.harmonics.size());
    for (std::size_t k = 1; k <= count; ++k)
        sum += voice.harmonics[k - 1] * std::sin(twoPi * static_cast<float>(k) * phase);
    return clampUnit(sum / voice.peak);
}

Trace trace(std::span<const float> left, std::span<const float> right, std::size_t start, std::size_t count)
{
    Trace out{};
    if (start >= left.size())
        return out;
    count = std::min(count, left.size() - start);
    if (count == 0)
        return out;
    const auto sampleAt = [&](std::size_t index)
    {
        const float l = finiteOr(left[index], 0.0f);
        // The louder channel wins with its sign kept, and a tie goes to the left. The right
        // channel may be shorter or empty; past its end the left is used alone.
        if (index < right.size())
        {
            const float r = finiteOr(right[index], 0.0f);
            if (std::abs(r) > std::abs(l))
                return r;
        }
        return l;
    };
    const std::size_t columns = out.size();
    float largest = 0.0f;
    for (std::size_t i = 0; i < columns; ++i)
    {
        const std::size_t begin = count * i / columns;
        // Each column covers at least one sample. With 1000 samples column 1 reads 7 to 14; with
        // 100 samples columns 0 and 1 both read sample 0, so a short stretch repeats samples
        // rather than leaving gaps.
        const std::size_t end = std::min(std::max(count * (i + 1) / columns, begin + 1), count);
        float kept = sampleAt(start + begin);
        for (std::size_t s = begin + 1; s < end; ++s)
        {
            const float v = sampleAt(start + s);
            if (std::abs(v) > std::abs(kept))
                kept = v;
        }
        out[i] = kept;
        largest = std::max(largest, std::abs(kept));
    }
    if (largest < 1.0e-9f)
        return Trace{};
    for (auto& v : out)
        v = clampUnit(v / largest);
    return out;
}

Joined join(const Trace& trace, const Voice& voice, float width, float blend, const Track& track)
{
    Joined j;
    const float b = std::clamp(finiteOr(blend, 0.0f), 0.0f, 1.0f);
    const float length = finiteOr(track.endX - track.startX, 0.0f);
    // The inset is at most half the length, so the knob's travel never turns negative. The default
    // track runs it from 557 at blend 0 to 737 at blend 1.
    const float inset = std::min(std::max(length, 0.0f) / 2.0f, track.inset);
    j.knobX = track.startX + inset + std::max(length - 2.0f * inset, 0.0f) * b;
    j.baseY = track.baseY;
    j.objectWeight = 1.0f - b;
    j.waveWeight = b;
    const float span = std::max(length, 1.0f);
    j.count = static_cast<std::size_t>(
        std::clamp(std::ceil(2.0f * span), 2.0f, static_cast<float>(Joined::capacity)));

    const float amplitudeRange = track.fullAmplitude - track.faintAmplitude;
    // The two amplitudes trade places with the blend: by default 10 and 2 at blend 0, 6 and 6
    // halfway, 2 and 10 at blend 1.
    const float objectAmp = track.faintAmplitude + amplitudeRange * (1.0f - b);
    const float waveAmp = track.faintAmplitude + amplitudeRange * b;
    // The factor 4b(1 - b) is 1 halfway and 0 at both ends, so a full blend either way is purely
    // object or purely wave. Halfway on the default track, the wave's weight runs from 0.2 at the
    // start to 0.8 at the end.
    const float lean = track.lean * 4.0f * b * (1.0f - b);
    const float period = std::max(track.period, 1.0f);
    const float halfSpan = std::max(length / 2.0f, 1.0f);
    for (std::size_t i = 0; i < j.count; ++i)
    {
        const float u = static_cast<float>(i) / static_cast<float>(j.count - 1);
        const float x = track.startX + u * span;
        const float at = u * 127.0f;
        // Stops at 126 so that left + 1 stays inside the trace; at the last point frac is then 1
        // and the value is trace[127].
        const auto left = std::min(static_cast<std::size_t>(at), std::size_t{126});
        const float frac = at - static_cast<float>(left);
        const float objectValue = trace[left] + (trace[left + 1] - trace[left]) * frac;
        const float waveValue = valueAt(voice, (x - track.startX) / period, width);
        const float w = std::clamp(b + lean * (x - j.knobX) / halfSpan, 0.0f, 1.0f);
        j.points[i] = {x, track.baseY - (waveValue * w * waveAmp + objectValue * (1.0f - w) * objectAmp)};
        j.weights[i] = w;
    }
    return j;
}
} // namespace pomwick::strings
