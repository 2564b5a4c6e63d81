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
        gains[k] = startGains[k] = k == selected ? 1.0 : 0.0;
    fadeLength = usable ? samplesFor(5.0, sampleRate) : 240;
    fadeStep = fadeLength;

    // Seeded as a noise body would be, so each colour is that body's noise.
    const std::uint32_t seed = context.seed ^ seedSalt;
    white.seed(seed);
    pink.start(seed);
    brown.start(seed, sampleRate);
    level = levelTarget = parameters.utilityLevel;
    smoothing = static_cast<float>(1.0 - std::exp(-1.0 / (0.005 * sampleRate)));
    filter.start(sampleRate, parameters.utilityFilter, parameters.utilityCutoff, parameters.utilityResonance);
    memories = {};

    envelope.parameters(parameters.envelope);
    envelope.trigger();
}

void UtilityVoice::update(const UtilityParameters& parameters, float cutoffOctaves)
{
    if (!running)
        return;
    if (parameters.utilityColor <= 2 && parameters.utilityColor != selected)
    {
        startGains = gains;
        fadeStep = 0;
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

float UtilityVoice::next()
{
    if (!running)
        return 0.0f;
    const float e = envelope.next();
    if (fadeStep < fadeLength)
    {
        ++fadeStep;
        const double x = static_cast<double>(fadeStep) / fadeLength;
        for (std::size_t k = 0; k < 3; ++k)
            gains[k] = (1.0 - x) * startGains[k] + (k == selected ? x : 0.0);
    }
    if (level != levelTarget) // standing at its target, the step would add exactly 0
        level += (levelTarget - level) * smoothing;
    // The brown colour's own white noise is seeded as the white colour is and steps with it: the same
    // sample, taken once.
    const float w = white.next();
    std::array<float, 3> colours = {w, pink.next(), brown.follow(w)};
    filter.next(colours, memories);
    double mix = 0.0;
    if (fadeStep < fadeLength)
        for (std::size_t k = 0; k < 3; ++k)
            mix += gains[k] * static_cast<double>(colours[k] * level);
    else // outside a crossfade the other colours' gains are 0: they keep their state and add nothing
        mix = static_cast<double>(colours[selected] * level);
    if (envelope.idle())
        running = false;
    return e * static_cast<float>(mix);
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
