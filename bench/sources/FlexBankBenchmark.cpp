// The time to build a flex bank (analysis and 49 renders) on the region worker's thread: for a
// half-second region and for the largest flex region the 64 MiB budget lets the worker prepare.
#include "pomwick/sources/LiveRegionWorker.h"
#include "pomwick/sources/NativeFlexPreparation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace
{
using namespace pomwick;

constexpr std::size_t budget = 67108864;

// A stereo recording-like region: a decaying tone with a few strikes in it.
std::unique_ptr<Source> material(std::size_t frames)
{
    auto s = std::make_unique<Source>();
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / 48000.0;
        const double strike = std::exp(-40.0 * std::fmod(t, 0.35));
        const double v =
            0.4 * std::sin(2.0 * std::numbers::pi * 330.0 * t) + 0.3 * strike * std::sin(t * 9000.0);
        s->left.push_back(static_cast<float>(v));
        s->right.push_back(static_cast<float>(0.9 * v));
    }
    prepareSource(*s);
    return s;
}

// Values a stereo region of n frames holds with its mip levels, built as `buildMipLevels` does.
std::size_t regionValues(std::size_t n)
{
    std::size_t total = n, level = n;
    for (std::size_t j = 0; j < Source::mipLevelCount && level >= 128; ++j)
    {
        level /= 2;
        total += level;
    }
    return 2 * total;
}

// The largest region whose bank and cut region together fit the worker's budget.
std::size_t largestFlexRegion()
{
    std::size_t n = budget / NativeFlexPreparation::bytesPerFrame;
    while (LiveRegionWorker::flexNeed(0, n - 1) + 4 * regionValues(n) > budget)
        --n;
    return n;
}

void flexBank(benchmark::State& state)
{
    const auto frames = state.range(0) > 0 ? static_cast<std::size_t>(state.range(0)) : largestFlexRegion();
    const auto source = material(frames);
    for (auto _ : state)
    {
        auto bank = NativeFlexPreparation::prepare(*source, {1, 0, frames - 1}, budget, {}, 0.0f);
        if (!std::holds_alternative<PreparedFlexBank>(bank))
            state.SkipWithError("the bank failed");
        benchmark::DoNotOptimize(bank);
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["seconds of audio"] = static_cast<double>(frames) / 48000.0;
}
} // namespace

// 0: the largest region that fits.
BENCHMARK(flexBank)->Arg(24000)->Arg(0)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(
    benchmark::kSecond);
