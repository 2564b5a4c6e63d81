#include "pomwick/voice/HarmonicBody.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick
{
namespace
{
bool unitRange(double x)
{
    return std::isfinite(x) && x >= 0.0 && x <= 1.0;
}

bool playable(const HarmonicRecipe& recipe)
{
    if (recipe.count == 0 || recipe.count > 12 || !unitRange(recipe.level) ||
        !unitRange(recipe.velocityFloor))
        return false;
    double sum = 0.0;
    for (std::size_t k = 0; k < recipe.count; ++k)
    {
        const auto& p = recipe.partials[k];
        if (!std::isfinite(p.level) || p.level < 0.0 || !std::isfinite(p.decaySeconds) ||
            p.decaySeconds <= 0.0 || !unitRange(p.floor) || !std::isfinite(p.velocityExponent) ||
            p.velocityExponent < 0.0)
            return false;
        sum += p.level;
    }
    return sum * recipe.level <= 1.0;
}
} // namespace

bool HarmonicBody::start(double rate, float velocity, const HarmonicRecipe& recipe)
{
    *this = HarmonicBody{};
    if (!playable(recipe) || !std::isfinite(velocity) || !(rate >= 8000.0 && rate <= 384000.0))
        return false;
    sampleRate = rate;
    level = recipe.level;
    count = static_cast<int>(recipe.count);
    const double b = recipe.velocityFloor +
                     (1.0 - recipe.velocityFloor) * static_cast<double>(std::clamp(velocity, 0.0f, 1.0f));
    for (int k = 0; k < count; ++k)
    {
        const auto& p = recipe.partials[static_cast<std::size_t>(k)];
        partials[static_cast<std::size_t>(k)] = {p.level * std::pow(b, p.velocityExponent),
                                                 std::exp(-1.0 / (p.decaySeconds * rate)), 1.0, p.floor};
    }
    return true;
}

float HarmonicBody::next(double frequencyHz)
{
    if (count == 0)
        return 0.0f;
    const double nyquistGuard = 0.49 * sampleRate;
    const double g = std::isnan(frequencyHz) ? 0.0 : std::clamp(frequencyHz, 0.0, nyquistGuard);
    const double fadeTop = 0.48 * sampleRate;
    const double fadeScale = 1.0 / (0.08 * sampleRate);

    // sin(k x) by the Chebyshev recurrence: one sine and one cosine per sample for all partials.
    const double x = 2.0 * std::numbers::pi * phase;
    const double s1 = std::sin(x);
    const double twoCos = 2.0 * std::cos(x);
    double previous = 0.0, current = s1, out = 0.0;
    for (int k = 0; k < count; ++k)
    {
        Partial& p = partials[static_cast<std::size_t>(k)];
        const double fade = std::clamp((fadeTop - g * (k + 1)) * fadeScale, 0.0, 1.0);
        out += current * ((1.0 - p.floor) * p.envelope + p.floor) * fade * p.amplitude;
        p.envelope *= p.decay;
        if (p.envelope < 1e-12) // inaudible, and keeps the decay out of denormals
            p.envelope = 0.0;
        const double following = twoCos * current - previous;
        previous = current;
        current = following;
    }
    phase += g / sampleRate;
    if (phase >= 1.0)
        phase -= 1.0;
    return static_cast<float>(out * level);
}
} // namespace pomwick
