#include "pomwick/voice/UtilityVoice.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
namespace
{
std::int32_t samplesFor(double ms, double rate)
{
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::ceil(ms * rate / 1000.0)));
}
} // namespace

void UtilityVoice::start(double rate, float /*velocity*/, const UtilityParameters& parameters,
                         BodyNoteContext context)
{
    running = parameters.utilityEnabled;
    off = false;
    envelope.reset();
    const bool usable = std::isfinite(rate) && rate >= 8000.0 && rate <= 384000.0;
    sampleRate = usable ? rate : 48000.0;
    envelope.setSampleRate(sampleRate);
    if (!running)
        return;

    selected = parameters.utilityColor <= 2 ? parameters.utilityColor : 0;
    for (std::size_t k = 0; k < 3; ++k)
        bed.gains[k] = startGains[k] = k == selected ? 1.0 : 0.0;
    fadeLength = usable ? samplesFor(5.0, sampleRate) : 240;
    bed.fadeStep = fadeLength;

    // Seeded as a noise body would be, so each colour is that body's noise.
    const std::uint32_t seed = context.seed ^ seedSalt;
    white.seed(seed);
    bed.pink.start(seed);
    bed.brown.start(seed, sampleRate);
    bed.level = levelTarget = parameters.utilityLevel;
    smoothing = static_cast<float>(1.0 - std::exp(-1.0 / (0.005 * sampleRate)));
    filter.start(sampleRate, parameters.utilityFilter, parameters.utilityCutoff, parameters.utilityResonance);
    bed.memories = {};

    envelope.parameters(parameters.envelope);
    envelope.trigger();
}

void UtilityVoice::update(const UtilityParameters& parameters, float cutoffOctaves)
{
    if (!running)
        return;
    if (parameters.utilityColor <= 2 && parameters.utilityColor != selected)
    {
        startGains = bed.gains;
        bed.fadeStep = 0;
        selected = parameters.utilityColor;
    }
    levelTarget = parameters.utilityLevel;
    filter.retarget(parameters.utilityFilter, parameters.utilityCutoff, cutoffOctaves,
                    parameters.utilityResonance);
    envelope.parameters(parameters.envelope);
    if (!parameters.utilityEnabled && !off)
    {
        off = true;
        envelope.release(true, 5.0f);
    }
}

template<bool crossfading, std::uint32_t colour>
inline float UtilityVoice::sound(Bed& b, float e, std::array<float, 3> colours)
{
    if constexpr (crossfading)
    {
        ++b.fadeStep;
        const double x = static_cast<double>(b.fadeStep) / fadeLength;
        for (std::size_t k = 0; k < 3; ++k)
            b.gains[k] = (1.0 - x) * startGains[k] + (k == selected ? x : 0.0);
    }
    if (b.level != levelTarget) // standing at its target, the step would add exactly 0
        b.level += (levelTarget - b.level) * smoothing;
    BodyFilter::Step step;
    if (filter.advance(step))
        for (std::size_t k = 0; k < 3; ++k)
            colours[k] = BodyFilter::filter(colours[k], b.memories[k], step);
    double mix = 0.0;
    if (crossfading && b.fadeStep < fadeLength)
        for (std::size_t k = 0; k < 3; ++k)
            mix += b.gains[k] * static_cast<double>(colours[k] * b.level);
    else // outside a crossfade the other colours' gains are 0: they keep their state and add nothing
        mix = static_cast<double>(colours[colour == selectedColour ? selected : colour] * b.level);
    return e * static_cast<float>(mix);
}

float UtilityVoice::next()
{
    if (!running)
        return 0.0f;
    const float e = envelope.next();
    // The brown colour's own white noise is seeded as the white colour is and steps with it: the same
    // sample, taken once.
    const float w = white.next();
    const std::array<float, 3> colours = {w, bed.pink.next(), bed.brown.follow(w)};
    const float y = bed.fadeStep < fadeLength ? sound<true, selectedColour>(bed, e, colours)
                                              : sound<false, selectedColour>(bed, e, colours);
    if (envelope.idle())
        running = false;
    return y;
}

int UtilityVoice::nextRun(const UtilityParameters& parameters, const float* cutoffOctaves,
                          float& appliedOctaves, float* out, int n)
{
    int i = 0;
    if (running)
    {
        // The layer sounds until its envelope stands idle, which only the end of a release brings.
        const int live = std::max(0, std::min(n, envelope.callsToIdle()));
        const auto follow = [&](int at)
        {
            if (cutoffOctaves[at] != appliedOctaves)
            {
                filter.retarget(parameters.utilityFilter, parameters.utilityCutoff, cutoffOctaves[at],
                                parameters.utilityResonance);
                appliedOctaves = cutoffOctaves[at];
            }
        };
        // A stride of samples at a time: the white noise the colours take, several samples at a time
        // (see WhiteNoise::fill), and then the samples one after another, the pink and brown noise
        // stepping through it beside the filter (their chains are short beside the filter's). The
        // crossfade's samples first; the rest (a held note's every sample) without its checks and
        // with the colour known. With the state out of the members, no call per sample and the other
        // colours' filtered samples left unworked, a run of 32 takes about 12 % less than the
        // per-sample calls (benchmark utilityLayerModulated, the cutoff moving every sample).
        constexpr int stride = 64;
        std::array<float, stride> whites;
        std::array<float, 2 * stride> pinkDraws;
        while (i < live)
        {
            const int from = i;
            const int to = std::min(live, from + stride);
            white.fill(whites.data(), to - from);
            bed.pink.draw(pinkDraws.data(), to - from);
            Bed b = bed;
            const float* drawn = pinkDraws.data();
            const auto colours = [&](int at)
            {
                const float w = whites[static_cast<std::size_t>(at - from)];
                return std::array<float, 3>{w, b.pink.next(drawn), b.brown.follow(w)};
            };
            const int fadeEnd = std::min(to, from + (fadeLength - b.fadeStep));
            for (; i < fadeEnd; ++i)
            {
                follow(i);
                out[i] = sound<true, selectedColour>(b, envelope.next(), colours(i));
            }
            const auto held = [&]<std::uint32_t colour>()
            {
                for (; i < to; ++i)
                {
                    follow(i);
                    out[i] = sound<false, colour>(b, envelope.next(), colours(i));
                }
            };
            // Only the selected colour's filtered sample is worked out; the others' memories still move.
            if (selected == 0)
                held.operator()<0>();
            else if (selected == 1)
                held.operator()<1>();
            else
                held.operator()<2>();
            bed = b;
        }
        running = !envelope.idle();
    }
    const int sounding = i;
    // Stopped, the layer leaves its filter alone: only the applied cutoff follows.
    for (; i < n; ++i)
    {
        if (cutoffOctaves[i] != appliedOctaves)
            appliedOctaves = cutoffOctaves[i];
        out[i] = 0.0f;
    }
    return sounding;
}

void UtilityVoice::release(float ms, bool fast)
{
    if (!running)
        return;
    if (fast)
        envelope.release(true, std::isfinite(ms) ? std::clamp(ms, 0.0f, 10000.0f) : 0.0f);
    else if (!off)
        envelope.release(false, 0.0f);
}
} // namespace pomwick
