// The costlier paths of the effect modules that the steady per-module figures do not show: a
// flanger shape or phaser stage change being crossfaded, a delay time change being crossfaded, the
// character stage alone and the plate reverb on its own. items_per_second counts samples; 48,000
// of them are one second of audio.

#include "ovk/audio/PlateReverb.h"
#include "pomwick/fx/DelayBus.h"
#include "pomwick/fx/ModulationInstance.h"
#include "pomwick/fx/SharedEffects.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

constexpr int blockSize = 128;
constexpr double sampleRate = 48000.0;

struct NoiseBlock
{
    std::vector<float> left, right;
    NoiseBlock() : left(blockSize), right(blockSize)
    {
        std::mt19937 random(3);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        for (int i = 0; i < blockSize; ++i)
        {
            left[static_cast<size_t>(i)] = noise(random);
            right[static_cast<size_t>(i)] = noise(random);
        }
    }
};

// Runs `renderBlock(left, right)` on a fresh copy of the same noise block per iteration.
template<typename Render>
void blocks(benchmark::State& state, Render&& renderBlock)
{
    NoiseBlock input, work;
    for (auto _ : state)
    {
        work = input;
        renderBlock(work.left.data(), work.right.data());
        benchmark::DoNotOptimize(work.left.data());
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

// The variant changes every block, so a 10 ms crossfade between the variants always runs.
template<typename Instance>
void variantCrossfade(benchmark::State& state)
{
    Instance instance;
    instance.prepare(sampleRate);
    int variant = 0;
    blocks(state,
           [&](float* left, float* right)
           {
               variant = 1 - variant;
               instance.configure(true, true, 1, {0.7f, 0.8f, 0.6f, 1.0f, variant, variant}, 1.0f);
               for (int i = 0; i < blockSize; ++i)
                   instance.process(left[i], right[i]);
           });
}

// The time moves every block, so a time crossfade (four interpolated reads) always runs.
void delayTimeCrossfade(benchmark::State& state)
{
    pomwick::DelayBus bus;
    bus.prepare(sampleRate, {187.5f, 0.42f, 0.0f, false});
    bool longer = false;
    blocks(state,
           [&](float* left, float* right)
           {
               longer = !longer;
               bus.render(left, right, blockSize, true, {longer ? 400.0f : 250.0f, 0.8f, 0.5f, true});
           });
}

void characterOnly(benchmark::State& state)
{
    pomwick::SharedEffects shared;
    shared.prepare(sampleRate);
    blocks(state,
           [&](float* left, float* right) {
               shared.render(left, right, blockSize, {true, 0.6f, 0.0f, 0.5f, -3.0f});
           });
}

// range(0): 0 unmodulated (as the instrument runs it), 1 with tank modulation.
void plateReverb(benchmark::State& state)
{
    ovk::audio::PlateReverb plate;
    plate.setSampleRate(static_cast<float>(sampleRate));
    plate.setMix(1.0f);
    plate.setModulationDepth(static_cast<float>(state.range(0)) * 0.5f);
    plate.updateCoefficients();
    blocks(state,
           [&](float* left, float* right)
           {
               for (int i = 0; i < blockSize; ++i)
                   plate.process(left[i], right[i], left[i], right[i]);
           });
}

} // namespace

BENCHMARK_TEMPLATE(variantCrossfade, pomwick::FlangerInstance);
BENCHMARK_TEMPLATE(variantCrossfade, pomwick::PhaserInstance);
BENCHMARK(delayTimeCrossfade);
BENCHMARK(characterOnly);
BENCHMARK(plateReverb)->Arg(0)->Arg(1);
