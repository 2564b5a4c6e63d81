/*
 * Renders the effect modules through one of two graphs and, when the requested layout changes,
 * runs the second graph on the same input and blends over to it. renderModules cuts a block into
 * chunks, and two values steer each chunk: `current` picks the heard graph, and fadePosition is 0
 * outside a crossfade. The graphs swap roles when a fade ends, so neither is fixed as the main
 * one. limit is a separate step on the finished signal and works only with the dynamics profile
 * chosen in prepare. Both rendering steps set renderedSinceReset, which lets reset return early
 * when nothing has run.
 */
#include "pomwick/fx/NativeEffectsRack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick
{

namespace
{

// Keeps the larger value; a NaN never replaces a number.
void keepLargest(float& largest, float value) noexcept
{
    if (std::isnan(value))
        return;
    // A comparison with NaN is false, so a NaN already held needs its own test to give way to a
    // number.
    if (std::isnan(largest) || value > largest)
        largest = value;
}

fx::InstanceLayout requestedLayout(const RackParameters& p) noexcept
{
    return fx::clamped({p.fxOrder, p.fxDelay2Position, p.fxCrush2Position, p.fxFlange2Position,
                        p.fxPhase2Position, p.fxSat2Position, p.fxCompPosition});
}

} // namespace

NativeEffectsRack::NativeEffectsRack() = default;

void NativeEffectsRack::prepare(double sampleRate, FxRenderContext context)
{
    nativeDynamics = context.nativeDynamicsProfile;
    if (nativeDynamics)
        limiter.prepare(sampleRate);
    for (auto& graph : graphs)
        graph.prepare(sampleRate, context);
    const bool usable = std::isfinite(sampleRate) && sampleRate >= 8000.0 && sampleRate <= 384000.0;
    // At 48000 Hz this gives 480 samples, at 44100 Hz 441. A rate that is not finite or lies
    // outside the range takes 480, so the divisor of the fade is at least 1.
    fadeLength = usable ? std::max(1, static_cast<int>(0.01 * sampleRate)) : 480;
    layouts = {};
    current = 0;
    fadePosition = 0;
    seeded = false;
    compressorMeter = 0.0f;
}

void NativeEffectsRack::reset() noexcept
{
    if (!renderedSinceReset)
        return;
    renderedSinceReset = false;
    if (nativeDynamics)
        limiter.reset();
    for (auto& graph : graphs)
        graph.reset();
    // A running crossfade is dropped halfway. `current` can stay as it is, because both graphs
    // have just been cleared.
    fadePosition = 0;
    seeded = false;
}

int NativeEffectsRack::latencySamples() const noexcept
{
    // Both graphs were prepared with the same rate and context, so the first can answer for
    // either.
    const RackGraph& graph = graphs[0];
    return graph.saturationLatency() + graph.saturation2Latency() +
           (nativeDynamics ? limiter.lookAhead() : 0);
}

void NativeEffectsRack::renderModules(float* left, float* right, int count, const RackParameters& parameters,
                                      float wheel) noexcept
{
    renderedSinceReset = true;
    compressorMeter = 0.0f;
    const fx::InstanceLayout requested = requestedLayout(parameters);
    if (!seeded)
    {
        // With the same layout in both slots the comparison below finds no change, so the first
        // chunk starts without a fade.
        layouts = {requested, requested};
        seeded = true;
    }

    for (int done = 0; done < count;)
    {
        const int other = 1 - current;
        int limit = chunkLength;
        if (fadePosition == 0)
        {
            // A layout requested during a crossfade waits here until that crossfade has ended.
            layouts[static_cast<std::size_t>(other)] = requested;
            if (requested != layouts[static_cast<std::size_t>(current)])
            {
                // Starting at 1 leaves 0 free to mean that no fade runs, and gives the first
                // sample a share of the new graph already.
                fadePosition = 1;
                limit = fadeLength;
                // Both graphs would have run the heard layout on the same input since the same
                // reset: the spare starts from the heard graph's state instead of having run.
                if (!spareAlwaysRuns)
                    graphs[static_cast<std::size_t>(other)].copyStateFrom(
                        graphs[static_cast<std::size_t>(current)]);
            }
        }
        else
        {
            // The chunk stops where the fade ends, so the swap falls on a chunk boundary. With a
            // fadeLength of 480, three full chunks take fadePosition from 1 to 385, which leaves
            // 480 - 385 + 1 = 96 samples.
            limit = fadeLength - fadePosition + 1;
        }
        const int length = std::min({limit, chunkLength, count - done});

        float* heardLeft = left + done;
        float* heardRight = right + done;
        // Only the chunk's first `length` samples are written and read.
        float spareLeft[chunkLength];
        float spareRight[chunkLength];
        RackGraph& heard = graphs[static_cast<std::size_t>(current)];
        RackGraph& next = graphs[static_cast<std::size_t>(other)];
        const bool spareRuns = fadePosition > 0 || spareAlwaysRuns;
        if (spareRuns)
        {
            // The heard graph renders in place, so the input has to be saved for the spare before
            // that call.
            std::copy(heardLeft, heardLeft + length, spareLeft);
            std::copy(heardRight, heardRight + length, spareRight);
        }
        heard.render(heardLeft, heardRight, length, parameters, wheel,
                     layouts[static_cast<std::size_t>(current)]);
        if (spareRuns)
            next.render(spareLeft, spareRight, length, parameters, wheel,
                        layouts[static_cast<std::size_t>(other)]);

        keepLargest(compressorMeter, heard.dynamics() ? heard.compressorMeter() : 0.0f);
        if (fadePosition > 0)
        {
            // Both graphs can be heard during the fade, so the meter takes the larger reduction of
            // the two.
            keepLargest(compressorMeter, next.dynamics() ? next.compressorMeter() : 0.0f);
            for (int i = 0; i < length; ++i)
            {
                const double t = std::min(static_cast<double>(fadePosition + i) / fadeLength, 1.0);
                // The last fade sample has t = 1 and takes the new graph's value itself, free of
                // the rounding in the blend.
                if (t >= 1.0)
                {
                    heardLeft[i] = spareLeft[i];
                    heardRight[i] = spareRight[i];
                    continue;
                }
                // A raised cosine starts and ends with no slope: t = 0.25 weighs about 0.146, t =
                // 0.5 weighs 0.5. The two graphs' shares add up to 1.
                const auto weight = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * t));
                heardLeft[i] += (spareLeft[i] - heardLeft[i]) * weight;
                heardRight[i] += (spareRight[i] - heardRight[i]) * weight;
            }
            fadePosition += length;
            if (fadePosition > fadeLength)
            {
                // If the request changed during the fade, the next pass or call compares it with
                // this layout and starts another fade from here.
                current = other;
                fadePosition = 0;
            }
        }
        done += length;
    }
}

float NativeEffectsRack::limit(float* left, float* right, int count, const RackParameters& parameters,
                               const LimiterParameters& limiterParameters) noexcept
{
    if (!nativeDynamics)
        return 0.0f;
    renderedSinceReset = true;
    // The settings go in first, because passSilence refuses while one of their ramps is still
    // moving.
    limiter.configure(parameters.fxLimitOn, limiterParameters);
    if (limiter.passSilence(left, right, count))
        return 0.0f;
    return limiter.processRun(left, right, count);
}

} // namespace pomwick
