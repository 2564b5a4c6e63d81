// Per-sample cost of the rack's effect modules, each fully wet at settings that keep every path busy.
// items_per_second is samples per second; 48,000 of them are one second of audio.

#include "ovk/audio/PlateReverb.h"
#include "pomwick/core/TypedControls.h"
#include "pomwick/fx/BitcrushInstance.h"
#include "pomwick/fx/DelayBus.h"
#include "pomwick/fx/ModulationInstance.h"
#include "pomwick/fx/NativeEffectsRack.h"
#include "pomwick/fx/SharedEffects.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr int blockSize = 128;
constexpr double rate = 48000.0;

struct Block
{
    std::vector<float> left, right;
    Block() : left(blockSize), right(blockSize)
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
    Block input, work;
    for (auto _ : state)
    {
        work = input;
        renderBlock(work.left.data(), work.right.data());
        benchmark::DoNotOptimize(work.left.data());
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

template<typename Instance>
void processBlock(Instance& instance, float* left, float* right)
{
    for (int i = 0; i < blockSize; ++i)
        instance.process(left[i], right[i]);
}

// range(0) == 1 changes the variant every block, so a 10 ms crossfade is always running.
template<typename Instance>
void modulation(benchmark::State& state)
{
    Instance instance;
    instance.prepare(rate);
    int variant = 0;
    blocks(state,
           [&](float* left, float* right)
           {
               if (state.range(0) == 1)
                   variant = 1 - variant;
               instance.configure(true, true, 1, {0.7f, 0.8f, 0.6f, 1.0f, variant, variant}, 1.0f);
               processBlock(instance, left, right);
           });
}

void bitcrush(benchmark::State& state)
{
    pomwick::BitcrushInstance instance;
    instance.prepare(rate);
    blocks(state,
           [&](float* left, float* right)
           {
               instance.configure(true, true, 1, {6.5f, 3.0f}, 1.0f, 1.0f);
               processBlock(instance, left, right);
           });
}

// range(0) == 1 moves the delay time every block, so a time crossfade (four reads) always runs.
void delay(benchmark::State& state)
{
    pomwick::DelayBus bus;
    bus.prepare(rate, {187.5f, 0.42f, 0.0f, false});
    bool longer = false;
    blocks(state,
           [&](float* left, float* right)
           {
               if (state.range(0) == 1)
                   longer = !longer;
               bus.render(left, right, blockSize, true, {longer ? 400.0f : 250.0f, 0.8f, 0.5f, true});
           });
}

// range(0): 0 character only, 1 character and space (the plate running).
void characterSpace(benchmark::State& state)
{
    pomwick::SharedEffects shared;
    shared.prepare(rate);
    const float space = state.range(0) == 1 ? 0.8f : 0.0f;
    blocks(state,
           [&](float* left, float* right) {
               shared.render(left, right, blockSize, {true, 0.6f, space, 0.5f, -3.0f});
           });
}

void plateReverb(benchmark::State& state)
{
    ovk::audio::PlateReverb plate;
    plate.setSampleRate(static_cast<float>(rate));
    plate.setMix(1.0f);
    plate.setModulationDepth(static_cast<float>(state.range(0)) * 0.5f);
    plate.updateCoefficients();
    Block input;
    float sink = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            float l = 0.0f, r = 0.0f;
            plate.process(input.left[static_cast<size_t>(i)], input.right[static_cast<size_t>(i)], l, r);
            sink += l + r;
        }
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}

// The whole rack with all twelve slots present and on (both graphs always run), the saturation
// stages at the oversampling factor 2^range(0) (0 = off, 3 = 8x).
void fullRack(benchmark::State& state)
{
    auto rack = std::make_unique<pomwick::NativeEffectsRack>();
    rack->prepare(rate, {pomwick::SaturationQuality::chosen, true, true});
    auto p = pomwick::initialRackParameters();
    auto& c = p.creative;
    c.fxSatOn = c.fxFlangeOn = c.fxPhaseOn = c.fxCrushOn = true;
    c.oversampling = static_cast<std::int32_t>(state.range(0));
    p.shared = {true, 0.4f, 0.5f, 0.5f, -2.0f};
    p.fxDelayOn = p.fxDelay2Present = p.fxDelay2On = true;
    p.delay.mix = p.delay2.mix = 0.4f;
    p.fxCrush2Present = p.fxCrush2On = p.fxFlange2Present = p.fxFlange2On = true;
    p.fxPhase2Present = p.fxPhase2On = p.fxSat2Present = p.fxSat2On = true;
    p.fxCompOn = p.fxLimitOn = true;
    blocks(state, [&](float* left, float* right) { rack->renderModules(left, right, blockSize, p, 1.0f); });
}

} // namespace

BENCHMARK_TEMPLATE(modulation, pomwick::FlangerInstance)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(modulation, pomwick::PhaserInstance)->Arg(0)->Arg(1);
BENCHMARK(bitcrush);
BENCHMARK(delay)->Arg(0)->Arg(1);
BENCHMARK(characterSpace)->Arg(0)->Arg(1);
BENCHMARK(plateReverb)->Arg(0)->Arg(1);
BENCHMARK(fullRack)->Arg(0)->Arg(3);
