#include "pomwick/model/TypedControls.h"

#include <benchmark/benchmark.h>

// The per-block cost of turning the raw snapshot into the typed records the engine reads.
static void typedRecordsPerBlock(benchmark::State& state)
{
    auto snapshot = pomwick::ParamSnapshot::defaults();
    pomwick::Patch patch;
    patch.preparedFor = pomwick::SampleParameters{};
    pomwick::ControlsContext context;
    context.liveRegions = true;
    float wobble = 0.0f;
    for (auto _ : state)
    {
        // Values change between blocks, as they do while a control is dragged.
        wobble = wobble > 90.0f ? 0.0f : wobble + 1.0f;
        snapshot.sound[pomwick::sound::index(pomwick::sound::Id::fxCharacter)] = wobble;
        const auto controls = pomwick::controlsFrom(snapshot, &patch, context);
        const auto rack = pomwick::rackParametersFrom(snapshot, controls, false);
        const auto limiter = pomwick::limiterParametersFrom(snapshot);
        benchmark::DoNotOptimize(controls);
        benchmark::DoNotOptimize(rack);
        benchmark::DoNotOptimize(limiter);
    }
}
BENCHMARK(typedRecordsPerBlock);
