// Cost of each effect module per sample and of the whole rack, as a share of one core at 48 kHz
// (the "core_pct_48k" counter: 100 % means a module would use a whole core in real time).
#include "pomwick/fx/BitcrushInstance.h"
#include "pomwick/fx/DelayBus.h"
#include "pomwick/fx/MasterTrim.h"
#include "pomwick/fx/ModulationInstance.h"
#include "pomwick/fx/NativeCompressor.h"
#include "pomwick/fx/NativeEffectsRack.h"
#include "pomwick/fx/NativeLimiter.h"
#include "pomwick/fx/SaturationInstance.h"
#include "pomwick/fx/SharedEffects.h"
#include "pomwick/model/TypedControls.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 128;

// A fresh block of input for every iteration: processing the previous output again would let the
// signal decay into denormals and measure those instead.
struct Signal
{
    std::vector<float> left, right, sourceLeft, sourceRight;

    Signal() : left(block), right(block), sourceLeft(block), sourceRight(block)
    {
        for (int n = 0; n < block; ++n)
        {
            sourceLeft[static_cast<std::size_t>(n)] = 0.5f * std::sin(0.05f * static_cast<float>(n));
            sourceRight[static_cast<std::size_t>(n)] = 0.4f * std::sin(0.031f * static_cast<float>(n));
        }
    }

    void refresh()
    {
        std::copy_n(sourceLeft.data(), block, left.data());
        std::copy_n(sourceRight.data(), block, right.data());
    }
};

void reportShareOfCore(benchmark::State& state)
{
    const auto samples = static_cast<double>(state.iterations()) * block;
    state.SetItemsProcessed(static_cast<std::int64_t>(samples));
    state.counters["core_pct_48k"] = benchmark::Counter(
        samples / (rate * 100.0), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template<typename Configure, typename Module>
void runPerSample(benchmark::State& state, Module& module, Configure configure)
{
    Signal signal;
    for (auto _ : state)
    {
        signal.refresh();
        configure();
        for (int n = 0; n < block; ++n)
            module.process(signal.left[static_cast<std::size_t>(n)],
                           signal.right[static_cast<std::size_t>(n)]);
        benchmark::DoNotOptimize(signal.left.data());
    }
    reportShareOfCore(state);
}

void saturation(benchmark::State& state)
{
    pomwick::SaturationInstance module;
    module.prepare(rate, pomwick::SaturationQuality::chosen);
    const int choice = static_cast<int>(state.range(0));
    const pomwick::SaturationParameters p{18.0f, -6.0f, 1.0f, static_cast<int>(state.range(1))};
    runPerSample(state, module, [&] { module.configure(true, true, 0, p, choice, 1.0f); });
}
BENCHMARK(saturation)->ArgNames({"oversampling", "model"})->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}});

// `render(left, right)` renders one block in place.
template<typename Render>
void runBuffer(benchmark::State& state, Render render)
{
    Signal signal;
    for (auto _ : state)
    {
        signal.refresh();
        render(signal.left.data(), signal.right.data());
        benchmark::DoNotOptimize(signal.left.data());
    }
    reportShareOfCore(state);
}

// The same module rendered a buffer at a time, as the rack runs it.
void saturationBuffer(benchmark::State& state)
{
    pomwick::SaturationInstance module;
    module.prepare(rate, pomwick::SaturationQuality::chosen);
    const int choice = static_cast<int>(state.range(0));
    const pomwick::SaturationParameters p{18.0f, -6.0f, 1.0f, static_cast<int>(state.range(1))};
    runBuffer(state,
              [&](float* left, float* right)
              {
                  module.configure(true, true, 0, p, choice, 1.0f);
                  module.render(left, right, block);
              });
}
BENCHMARK(saturationBuffer)->ArgNames({"oversampling", "model"})->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}});

void flanger(benchmark::State& state)
{
    pomwick::FlangerInstance module;
    module.prepare(rate);
    const pomwick::ModulationEffectParameters p{0.7f, 0.8f, 0.5f, 0.5f, 0, 0};
    runPerSample(state, module, [&] { module.configure(true, true, 0, p, 1.0f); });
}
BENCHMARK(flanger);

// A flanger or phaser a buffer at a time, as the rack runs it.
template<typename Instance>
void modulationBuffer(benchmark::State& state, const pomwick::ModulationEffectParameters& p)
{
    Instance module;
    module.prepare(rate);
    runBuffer(state,
              [&](float* left, float* right)
              {
                  module.configure(true, true, 0, p, 1.0f);
                  module.processSamples(left, right, block);
              });
}

void flangerBuffer(benchmark::State& state)
{
    modulationBuffer<pomwick::FlangerInstance>(state, {0.7f, 0.8f, 0.5f, 0.5f, 0, 0});
}
BENCHMARK(flangerBuffer);

void phaser(benchmark::State& state)
{
    pomwick::PhaserInstance module;
    module.prepare(rate);
    const pomwick::ModulationEffectParameters p{0.7f, 0.8f, 0.5f, 0.5f, 0, 1};
    runPerSample(state, module, [&] { module.configure(true, true, 0, p, 1.0f); });
}
BENCHMARK(phaser);

void phaserBuffer(benchmark::State& state)
{
    modulationBuffer<pomwick::PhaserInstance>(state, {0.7f, 0.8f, 0.5f, 0.5f, 0, 1});
}
BENCHMARK(phaserBuffer);

void bitcrush(benchmark::State& state)
{
    pomwick::BitcrushInstance module;
    module.prepare(rate);
    const pomwick::BitcrushParameters p{6.0f, 3.0f};
    runPerSample(state, module, [&] { module.configure(true, true, 0, p, 0.5f, 1.0f); });
}
BENCHMARK(bitcrush);

void compressor(benchmark::State& state)
{
    pomwick::NativeCompressor module;
    module.prepare(rate);
    const pomwick::CompressorParameters p{-24.0f, 4.0f, 5.0f, 80.0f, 6.0f, 3.0f, 1.0f};
    runPerSample(state, module, [&] { module.configure(true, p); });
}
BENCHMARK(compressor);

void limiter(benchmark::State& state)
{
    pomwick::NativeLimiter module;
    module.prepare(rate);
    const pomwick::LimiterParameters p{12.0f, -1.0f, 100.0f};
    runPerSample(state, module, [&] { module.configure(true, p); });
}
BENCHMARK(limiter);

// The limiter as the rack runs it, a block at a time.
void limiterRun(benchmark::State& state)
{
    pomwick::NativeLimiter module;
    module.prepare(rate);
    const pomwick::LimiterParameters p{12.0f, -1.0f, 100.0f};
    Signal signal;
    for (auto _ : state)
    {
        signal.refresh();
        module.configure(true, p);
        benchmark::DoNotOptimize(module.processRun(signal.left.data(), signal.right.data(), block));
        benchmark::DoNotOptimize(signal.left.data());
    }
    reportShareOfCore(state);
}
BENCHMARK(limiterRun);

void characterSpace(benchmark::State& state)
{
    pomwick::SharedEffects module;
    module.prepare(rate);
    const pomwick::EffectsParameters p{true, 0.5f, 0.5f, 0.3f, -2.0f};
    Signal signal;
    for (auto _ : state)
    {
        signal.refresh();
        module.render(signal.left.data(), signal.right.data(), block, p);
        benchmark::DoNotOptimize(signal.left.data());
    }
    reportShareOfCore(state);
}
BENCHMARK(characterSpace);

void delay(benchmark::State& state)
{
    pomwick::DelayBus module;
    const pomwick::PerformanceDelayParameters p{187.5f, 0.6f, 0.4f, true};
    module.prepare(rate, p);
    Signal signal;
    for (auto _ : state)
    {
        signal.refresh();
        module.render(signal.left.data(), signal.right.data(), block, true, p);
        benchmark::DoNotOptimize(signal.left.data());
    }
    reportShareOfCore(state);
}
BENCHMARK(delay);

void masterTrim(benchmark::State& state)
{
    pomwick::MasterTrim module;
    module.prepare(rate, 1.0f);
    Signal signal;
    float gain = 0.5f;
    for (auto _ : state)
    {
        signal.refresh();
        gain = gain == 0.5f ? 0.7f : 0.5f;
        module.setTargetGain(gain);
        module.apply(signal.left.data(), signal.right.data(), block);
        benchmark::DoNotOptimize(signal.left.data());
    }
    reportShareOfCore(state);
}
BENCHMARK(masterTrim);

// Every one of the twelve slots present and on, saturation at the given oversampling, the
// compressor and the limiter working.
pomwick::RackParameters everySlotOn(int oversampling)
{
    auto p = pomwick::initialRackParameters();
    auto& c = p.creative;
    c.fxSatOn = c.fxFlangeOn = c.fxPhaseOn = c.fxCrushOn = true;
    c.fxSatPresent = c.fxFlangePresent = c.fxPhasePresent = c.fxCrushPresent = true;
    c.fxSatDrive = 12.0f;
    c.fxSatMix = 1.0f;
    c.oversampling = oversampling;
    p.shared = {true, 0.5f, 0.5f, 0.3f, -2.0f};
    p.fxDelayPresent = p.fxDelayOn = p.fxDelay2Present = p.fxDelay2On = true;
    p.delay = {187.5f, 0.5f, 0.3f, false};
    p.delay2 = {250.0f, 0.4f, 0.3f, true};
    p.fxCrush2Present = p.fxCrush2On = p.fxFlange2Present = p.fxFlange2On = true;
    p.fxPhase2Present = p.fxPhase2On = p.fxSat2Present = p.fxSat2On = true;
    p.sat2.mix = 1.0f;
    p.fxCompOn = p.fxLimitOn = true;
    return p;
}

const pomwick::LimiterParameters limiterSettings{6.0f, -1.0f, 100.0f};

// Outside a layout crossfade only the heard graph runs.
void fullRack(benchmark::State& state)
{
    pomwick::NativeEffectsRack rack;
    rack.prepare(rate, {pomwick::SaturationQuality::chosen, true, true});
    const auto p = everySlotOn(static_cast<int>(state.range(0)));
    Signal signal;
    for (auto _ : state)
    {
        signal.refresh();
        rack.renderModules(signal.left.data(), signal.right.data(), block, p, 1.0f);
        rack.limit(signal.left.data(), signal.right.data(), block, p, limiterSettings);
        benchmark::DoNotOptimize(signal.left.data());
    }
    reportShareOfCore(state);
}
BENCHMARK(fullRack)->ArgName("oversampling")->Arg(0)->Arg(3);

// The block in which a layout crossfade starts, every slot on at 8x, after the rack ran long enough
// to fill every line: the spare graph takes the heard graph's state there ("spare_runs" 0), or it has
// run every block and only goes on ("spare_runs" 1, the old way). The rest of each crossfade is
// rendered untimed.
void crossfadeStart(benchmark::State& state)
{
    pomwick::NativeEffectsRack rack;
    rack.prepare(rate, {pomwick::SaturationQuality::chosen, true, true});
    rack.setRunningSpareAlways(state.range(0) != 0);
    auto p = everySlotOn(3);
    Signal signal;
    for (int n = 0; n < 4000; ++n)
    {
        signal.refresh();
        rack.renderModules(signal.left.data(), signal.right.data(), block, p, 1.0f);
    }
    for (auto _ : state)
    {
        p.fxOrder = p.fxOrder == 0 ? 5 : 0;
        signal.refresh();
        rack.renderModules(signal.left.data(), signal.right.data(), block, p, 1.0f);
        benchmark::DoNotOptimize(signal.left.data());
        state.PauseTiming();
        while (rack.crossfading())
        {
            signal.refresh();
            rack.renderModules(signal.left.data(), signal.right.data(), block, p, 1.0f);
        }
        state.ResumeTiming();
    }
    reportShareOfCore(state);
}
BENCHMARK(crossfadeStart)->ArgName("spare_runs")->Arg(0)->Arg(1);

// A panic in one block: the full rack at 48 kHz, after it ran long enough to fill every line, renders
// a 128-sample block with 32 resets (all notes off and all sound off on 16 channels) in it, either
// all at one position ("spread" 0) or one every 4 samples ("spread" 1). Compare with fullRack at 8x.
void panicBurst(benchmark::State& state)
{
    pomwick::NativeEffectsRack rack;
    rack.prepare(rate, {pomwick::SaturationQuality::chosen, true, true});
    const auto p = everySlotOn(3);
    const bool spread = state.range(0) != 0;
    Signal signal;
    for (int n = 0; n < 4000; ++n)
    {
        signal.refresh();
        rack.renderModules(signal.left.data(), signal.right.data(), block, p, 1.0f);
    }
    for (auto _ : state)
    {
        signal.refresh();
        constexpr int resets = 32;
        const int span = spread ? block / resets : block;
        for (int start = 0; start < block; start += span)
        {
            rack.renderModules(signal.left.data() + start, signal.right.data() + start, span, p, 1.0f);
            rack.limit(signal.left.data() + start, signal.right.data() + start, span, p, limiterSettings);
            for (int reset = 0; reset < (spread ? 1 : resets); ++reset)
                rack.reset();
        }
        benchmark::DoNotOptimize(signal.left.data());
    }
    reportShareOfCore(state);
}
BENCHMARK(panicBurst)->ArgName("spread")->Arg(0)->Arg(1);
} // namespace
