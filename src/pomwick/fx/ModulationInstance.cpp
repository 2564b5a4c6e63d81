#include "pomwick/fx/ModulationInstance.h"

#include "ovk/audio/PhaseRun.h"
#include "pomwick/fx/ModuleValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
    if constexpr (!isFlanger)
        sweepTable.prepare(sampleRate);
    const int ramp = fx::settingRampLength(sampleRate);
    for (auto* r : {&depth, &feedback, &wet})
        r->setLength(ramp);
    depth.reset(0.7f);
    feedback.reset(defaultFeedback);
    increment = static_cast<double>(defaultRate) / sampleRate;
    reset();
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::reset() noexcept
{
    startClean();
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
        for (auto& stage : sharedStages)
            stage.fill(0.0f);
        for (auto& stage : longStages)
            stage.fill(0.0f);
        shortFeedback.fill(0.0f);
        longFeedback.fill(0.0f);
    }
    memory.cleared();
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::startClean() noexcept
{
    clearMemory();
    heardAlternate = targetVariant();
    crossfadePosition = 0;
    phase = 0.0;
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::restart() noexcept
{
    startClean();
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

namespace
{

// Four floats side by side (GCC and Clang vector extension); without fused multiply-adds, each lane
// takes the same products and sums as scalar code.
using Float4 = float __attribute__((vector_size(16)));

inline Float4 load(const std::array<float, 4>& values) noexcept
{
    Float4 v;
    std::memcpy(&v, values.data(), sizeof v);
    return v;
}

inline void store(const Float4& v, std::array<float, 4>& values) noexcept
{
    std::memcpy(values.data(), &v, sizeof v);
}

} // namespace

template<ModulationKind Kind>
void ModulationInstance<Kind>::runPhaser(const float (&x)[2], const float (&sweeps)[2], float d,
                                         float f) noexcept
{
    float a[2];
    Float4 in;
    for (size_t r = 0; r < 2; ++r)
    {
        a[r] = sweepTable((sweeps[r] + 1.0f) * d);
        const float u = x[r] * (1.0f - std::abs(f));
        in[r] = u + f * shortFeedback[r];
        in[r + 2] = u + f * longFeedback[r];
    }
    // The stages both chains have in both channels as one vector, then the long chain's other four:
    // the same samples as stage by stage, in a third of the time of the per-channel loops.
    const Float4 coefficient = {a[0], a[1], a[0], a[1]};
    for (auto& stage : sharedStages)
    {
        const Float4 state = load(stage);
        const Float4 y = coefficient * in + state;
        store(in - coefficient * y, stage);
        in = y;
    }
    shortFeedback = {in[0], in[1]};
    in = Float4{in[2], in[3], 0.0f, 0.0f};
    for (auto& stage : longStages)
    {
        const Float4 state = load(stage);
        const Float4 y = coefficient * in + state;
        store(in - coefficient * y, stage);
        in = y;
    }
    longFeedback = {in[0], in[1]};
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
    // One sine and cosine serve both rows: the right row runs a quarter cycle ahead.
    const auto angle = static_cast<float>(2.0 * std::numbers::pi * phase);
    const float sines[2] = {std::sin(angle), std::cos(angle)};
    float* samples[2] = {&left, &right};
    const float x[2] = {fx::limitedInput(left), fx::limitedInput(right)};
    if constexpr (!isFlanger)
        runPhaser(x, sines, d, f);
    for (int row = 0; row < 2; ++row)
    {
        const auto r = static_cast<size_t>(row);
        float heard = 0.0f, other = 0.0f;
        if constexpr (isFlanger)
        {
            const auto triangle = static_cast<float>(FlangerCore::lfo(phase, row, FlangerShape::triangle));
            const float a = sineCore.processSwept(row, x[r], sines[r], d, f);
            const float b = triangleCore.processSwept(row, x[r], triangle, d, f);
            heard = heardAlternate ? b : a;
            other = heardAlternate ? a : b;
        }
        else
        {
            heard = heardAlternate ? longFeedback[r] : shortFeedback[r];
            other = heardAlternate ? shortFeedback[r] : longFeedback[r];
        }
        if (crossfadePosition != 0)
            heard += (other - heard) * q;
        *samples[row] = x[r] + (heard - x[r]) * w;
    }
    advanceCrossfade();
    advancePhase();
    return true;
}

template<ModulationKind Kind>
bool ModulationInstance<Kind>::steady() const noexcept
{
    return !lifecycle.pending() && wet.value() != 0.0f && !wet.moving() && !depth.moving() &&
           !feedback.moving() && crossfadePosition == 0 && heardAlternate == targetVariant();
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::processSamples(float* left, float* right, int count) noexcept
{
    if (steady())
    {
        // Nothing moves: the whole buffer takes these settings.
        wasWet = true;
        const float d = depth.value();
        const float f = feedback.value();
        const float w = wet.value();
        if constexpr (isFlanger)
            return flangeSteady(left, right, count, d, f, w);
        else
            return phaseSteady(left, right, count, d, f, w);
    }
    for (int i = 0; i < count; ++i)
        process(left[i], right[i]);
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::flangeSteady(float* left, float* right, int count, float d, float f,
                                            float w) noexcept
{
    // What process() does while nothing moves, a run at a time: the run's sweeps first, then each
    // line through the whole run, then the mix. Every sample takes the same operations, so the same
    // samples to the bit; the short loops over one line at a time are what the flanger costs in a
    // busy rack.
    constexpr int run = 32;
    float x[2][run];
    float sweeps[2][2][run]; // shape (sine, triangle), row, sample
    float wets[2][2][run];
    float* samples[2] = {left, right};
    for (int start = 0; start < count; start += run)
    {
        const int n = std::min(run, count - start);
        for (int i = 0; i < n; ++i)
        {
            // One sine and cosine serve both rows: the right row runs a quarter cycle ahead.
            const auto angle = static_cast<float>(2.0 * std::numbers::pi * phase);
            sweeps[0][0][i] = std::sin(angle);
            sweeps[0][1][i] = std::cos(angle);
            for (int row = 0; row < 2; ++row)
            {
                sweeps[1][row][i] = static_cast<float>(FlangerCore::lfo(phase, row, FlangerShape::triangle));
                x[row][i] = fx::limitedInput(samples[row][start + i]);
            }
            advancePhase();
        }
        for (int row = 0; row < 2; ++row)
        {
            sineCore.processRun(row, x[row], sweeps[0][row], d, f, wets[0][row], n);
            triangleCore.processRun(row, x[row], sweeps[1][row], d, f, wets[1][row], n);
            const float* heard = wets[heardAlternate ? 1 : 0][row];
            for (int i = 0; i < n; ++i)
                samples[row][start + i] = x[row][i] + (heard[i] - x[row][i]) * w;
        }
    }
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::phaseSteady(float* left, float* right, int count, float d, float f,
                                           float w) noexcept
{
    // What process() and runPhaser() do while nothing moves, with the stages' states and the
    // chains' last outputs held in registers over the whole buffer: each sample waits on the one
    // before through the feedback, and the round trips through memory and the lane-by-lane loads
    // lengthened that wait. The run's coefficients come first, so no call in the chain's loop makes
    // the registers spill (about a sixth of the phaser's cost). The same operations on every
    // sample, so the same samples to the bit.
    Float4 shared[4], extra[4];
    for (size_t k = 0; k < 4; ++k)
    {
        shared[k] = load(sharedStages[k]);
        extra[k] = load(longStages[k]);
    }
    // The short chain's last outputs, then the long chain's, left and right.
    Float4 last = {shortFeedback[0], shortFeedback[1], longFeedback[0], longFeedback[1]};
    const size_t heardLane = heardAlternate ? 2 : 0;
    const float dryShare = 1.0f - std::abs(f);
    constexpr int run = 32;
    float coefficients[run][2];
    for (int start = 0; start < count; start += run)
    {
        const int n = std::min(run, count - start);
        for (int i = 0; i < n; ++i)
        {
            const auto angle = static_cast<float>(2.0 * std::numbers::pi * phase);
            coefficients[i][0] = (std::sin(angle) + 1.0f) * d;
            coefficients[i][1] = (std::cos(angle) + 1.0f) * d;
            advancePhase();
        }
        // The table's reads in a loop of their own, which the compiler runs several lanes wide.
        float* positions = &coefficients[0][0];
        for (int k = 0; k < 2 * n; ++k)
            positions[k] = sweepTable(positions[k]);
        float* runLeft = left + start;
        float* runRight = right + start;
        for (int i = 0; i < n; ++i)
        {
            const float x[2] = {fx::limitedInput(runLeft[i]), fx::limitedInput(runRight[i])};
            const float u[2] = {x[0] * dryShare, x[1] * dryShare};
            Float4 in = Float4{u[0], u[1], u[0], u[1]} + f * last;
            const float a0 = coefficients[i][0], a1 = coefficients[i][1];
            const Float4 coefficient = {a0, a1, a0, a1};
            for (auto& state : shared)
            {
                const Float4 y = coefficient * in + state;
                state = in - coefficient * y;
                in = y;
            }
            Float4 tail = Float4{in[2], in[3], 0.0f, 0.0f};
            for (auto& state : extra)
            {
                const Float4 y = coefficient * tail + state;
                state = tail - coefficient * y;
                tail = y;
            }
            last = Float4{in[0], in[1], tail[0], tail[1]};
            runLeft[i] = x[0] + (last[heardLane] - x[0]) * w;
            runRight[i] = x[1] + (last[heardLane + 1] - x[1]) * w;
        }
    }
    for (size_t k = 0; k < 4; ++k)
    {
        store(shared[k], sharedStages[k]);
        store(extra[k], longStages[k]);
    }
    shortFeedback = {last[0], last[1]};
    longFeedback = {last[2], last[3]};
}

template<ModulationKind Kind>
bool ModulationInstance<Kind>::idle() const noexcept
{
    return !wasWet && !lifecycle.pending() && wet.value() == 0.0f && !wet.moving() && !depth.moving() &&
           !feedback.moving();
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::skip(int count) noexcept
{
    // The sweep keeps its place, so switching on later starts where it always would have.
    ovk::audio::advancePhase(phase, increment, count);
}

template<ModulationKind Kind>
bool ModulationInstance<Kind>::memoryHoldsSilence() const noexcept
{
    if constexpr (isFlanger)
        return sineCore.holdsSilence() && triangleCore.holdsSilence();
    else
    {
        for (const auto& stage : sharedStages)
            if (!fx::holdsSilence(stage))
                return false;
        for (const auto& stage : longStages)
            if (!fx::holdsSilence(stage))
                return false;
        return fx::holdsSilence(shortFeedback) && fx::holdsSilence(longFeedback);
    }
}

template<ModulationKind Kind>
bool ModulationInstance<Kind>::resting() const noexcept
{
    // The phaser's memory is a few numbers: read them; the flanger's lines are tracked.
    const bool silentMemory = isFlanger ? memory.silent() : memoryHoldsSilence();
    return silentMemory && wasWet && !lifecycle.pending() && wet.value() != 0.0f && !wet.moving() &&
           !depth.moving() && !feedback.moving() && crossfadePosition == 0 &&
           heardAlternate == targetVariant();
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::rest(int count) noexcept
{
    // Silence through empty lines and chains comes out as silence and writes silence back.
    if constexpr (isFlanger)
    {
        sineCore.rest(count);
        triangleCore.rest(count);
    }
    ovk::audio::advancePhase(phase, increment, count);
}

template<ModulationKind Kind>
void ModulationInstance<Kind>::heard(bool silentInput, int count) noexcept
{
    if constexpr (isFlanger)
        memory.heard(silentInput, count, 1024, [this] { return memoryHoldsSilence(); });
}

template class ModulationInstance<ModulationKind::flanger>;
template class ModulationInstance<ModulationKind::phaser>;

} // namespace pomwick
