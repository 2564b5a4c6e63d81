#include "pomwick/fx/ModulationInstance.h"

#include "pomwick/fx/ModuleValues.h"

#include <cmath>
#include <numbers>

namespace pomwick
{

template<ModulationKind Kind>
void ModulationInstance<Kind>::prepare(double rate)
{
    sampleRate = fx::moduleRate(rate);
    if constexpr (isFlanger)
    {
        sineCore.prepare(sampleRate);
        triangleCore.prepare(sampleRate);
    }
    crossfadeLength = std::max(1, static_cast<int>(0.01 * sampleRate));
    const int ramp = fx::settingRampLength(sampleRate);
    for (auto* r : {&depth, &feedback, &wet})
        r->setLength(ramp);
    depth.reset(0.7f);
    feedback.reset(defaultFeedback);
    wet.reset(0.0f);
    increment = static_cast<double>(defaultRate) / sampleRate;
    phase = 0.0;
    crossfadePosition = 0;
    heardAlternate = targetVariant();
    wasWet = false;
    lifecycle.forget();
    clearMemory();
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::reset() noexcept
{
    clearMemory();
    heardAlternate = targetVariant();
    crossfadePosition = 0;
    phase = 0.0;
    wet.reset(0.0f);
    wasWet = false;
    lifecycle.forget();
}

template<ModulationKind Kind>
bool ModulationInstance<Kind>::targetVariant() const noexcept
{
    return isFlanger ? settings.shape == 1 : settings.stages == 1;
}

template<ModulationKind Kind>
int ModulationInstance<Kind>::heardVariant() const noexcept
{
    if constexpr (isFlanger)
        return heardAlternate ? 1 : 0;
    return heardAlternate ? 8 : 4;
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::clearMemory() noexcept
{
    if constexpr (isFlanger)
    {
        sineCore.clear();
        triangleCore.clear();
    }
    else
    {
        for (auto& chain : shortChain)
            chain.fill(0.0f);
        for (auto& chain : longChain)
            chain.fill(0.0f);
        shortFeedback.fill(0.0f);
        longFeedback.fill(0.0f);
    }
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::restart() noexcept
{
    clearMemory();
    heardAlternate = targetVariant();
    crossfadePosition = 0;
    phase = 0.0;
    lifecycle.adopt();
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::configure(bool present, bool on, unsigned generation,
                                         const ModulationEffectParameters& parameters,
                                         float mixScale) noexcept
{
    settings = parameters;
    enabled = present && on;
    mix = fx::effectiveMix(parameters.mix, mixScale);
    lifecycle.observe(generation, enabled);
    if (lifecycle.pending())
    {
        // The old instance fades out first; its replacement starts from empty memory.
        if (isWet())
        {
            wet.setTarget(0.0f);
            return;
        }
        restart();
    }
    apply();
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::apply() noexcept
{
    if (!isWet())
    {
        heardAlternate = targetVariant();
        crossfadePosition = 0;
    }
    depth.setTarget(fx::settingWithin(settings.depth, 0.0f, 1.0f, 0.7f));
    feedback.setTarget(fx::settingWithin(settings.feedback, -0.8f, 0.8f, defaultFeedback));
    increment = static_cast<double>(fx::settingWithin(settings.rate, 0.05f, 5.0f, defaultRate)) / sampleRate;
    wet.setTarget(enabled ? mix : 0.0f);
}

template<ModulationKind Kind>
float ModulationInstance<Kind>::crossfadeWeight() noexcept
{
    if (crossfadePosition == 0 && heardAlternate != targetVariant())
        crossfadePosition = 1;
    if (crossfadePosition == 0)
        return 0.0f;
    return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * crossfadePosition / crossfadeLength));
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::advanceCrossfade() noexcept
{
    if (crossfadePosition == 0)
        return;
    if (crossfadePosition >= crossfadeLength)
    {
        heardAlternate = !heardAlternate;
        crossfadePosition = 0;
    }
    else
    {
        ++crossfadePosition;
    }
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::advancePhase() noexcept
{
    phase += increment;
    if (phase >= 1.0)
        phase -= 1.0;
}

template<ModulationKind Kind>
float ModulationInstance<Kind>::phaserChannel(int row, float x, float d, float f) noexcept
{
    const double sweep = std::sin(2.0 * std::numbers::pi * (phase + 0.25 * row));
    const double corner = std::clamp(180.0 * std::pow(20.0, (sweep + 1.0) * static_cast<double>(d) * 0.5),
                                     20.0, 0.4 * sampleRate);
    const double t = std::tan(std::numbers::pi * corner / sampleRate);
    const auto a = static_cast<float>((t - 1.0) / (t + 1.0));
    const float u = x * (1.0f - std::abs(f));
    const auto run = [a](auto& states, float in)
    {
        for (float& s : states)
        {
            const float y = a * in + s;
            s = in - a * y;
            in = y;
        }
        return in;
    };
    const auto r = static_cast<size_t>(row);
    shortFeedback[r] = run(shortChain[r], u + f * shortFeedback[r]);
    longFeedback[r] = run(longChain[r], u + f * longFeedback[r]);
    return heardAlternate ? longFeedback[r] : shortFeedback[r];
}

template<ModulationKind Kind>
bool ModulationInstance<Kind>::process(float& left, float& right) noexcept
{
    const float d = depth.next();
    const float f = feedback.next();
    const float w = wet.next();
    if (w == 0.0f)
    {
        if (wasWet)
        {
            if (!lifecycle.pending())
                clearMemory();
            heardAlternate = targetVariant();
            crossfadePosition = 0;
            wasWet = false;
        }
        if (lifecycle.pending())
        {
            restart();
            apply();
        }
        advancePhase();
        return false;
    }
    wasWet = true;

    const float q = crossfadeWeight();
    float* samples[2] = {&left, &right};
    for (int row = 0; row < 2; ++row)
    {
        float& sample = *samples[row];
        const float x = fx::limitedInput(sample);
        float heard = 0.0f, other = 0.0f;
        if constexpr (isFlanger)
        {
            const float a = sineCore.process(row, x, phase, d, f, sampleRate, FlangerShape::sine);
            const float b = triangleCore.process(row, x, phase, d, f, sampleRate, FlangerShape::triangle);
            heard = heardAlternate ? b : a;
            other = heardAlternate ? a : b;
        }
        else
        {
            heard = phaserChannel(row, x, d, f);
            other = heardAlternate ? shortFeedback[static_cast<size_t>(row)]
                                   : longFeedback[static_cast<size_t>(row)];
        }
        if (crossfadePosition != 0)
            heard += (other - heard) * q;
        sample = x + (heard - x) * w;
    }
    advanceCrossfade();
    advancePhase();
    return true;
}

template class ModulationInstance<ModulationKind::flanger>;
template class ModulationInstance<ModulationKind::phaser>;

} // namespace pomwick
