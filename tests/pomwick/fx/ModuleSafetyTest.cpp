// What every effect module of the rack owes the audio thread, checked on each of them: non-finite
// input is gone by the next block, the lifecycle restart fades out, clears and fades in, and
// rendering never allocates.

#include "pomwick/fx/BitcrushInstance.h"
#include "pomwick/fx/DelayBus.h"
#include "pomwick/fx/ModulationInstance.h"
#include "pomwick/fx/NativeCompressor.h"
#include "pomwick/fx/NativeLimiter.h"
#include "pomwick/fx/SaturationInstance.h"
#include "pomwick/fx/SharedEffects.h"

#include "StereoSignal.h"
#include "pomwick_test/AllocationCounter.h"
#include "pomwick_test/RealtimeScope.h"
#include "pomwick_test/SignalMeasures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

using pomwick::test::StereoSignal;

// A module behind one render call per block; `generation` is the lifecycle revision (ignored by
// modules that have none) and `variant` flips a setting that changes the module's sound.
struct Module
{
    std::function<void(double rate)> prepare;
    std::function<void(float* left, float* right, int count, unsigned generation, bool variant)> render;
};

struct ModuleCase
{
    std::string name;
    std::function<Module()> make;
};

template<typename Instance>
Module modulation()
{
    auto instance = std::make_shared<Instance>();
    return {[instance](double rate) { instance->prepare(rate); },
            [instance](float* l, float* r, int count, unsigned generation, bool variant)
            {
                instance->configure(true, true, generation,
                                    {2.0f, 1.0f, 0.8f, 1.0f, variant ? 1 : 0, variant ? 1 : 0}, 1.0f);
                for (int i = 0; i < count; ++i)
                    instance->process(l[i], r[i]);
            }};
}

Module bitcrush()
{
    auto instance = std::make_shared<pomwick::BitcrushInstance>();
    return {[instance](double rate) { instance->prepare(rate); },
            [instance](float* l, float* r, int count, unsigned generation, bool variant)
            {
                instance->configure(true, true, generation, {variant ? 3.0f : 6.0f, variant ? 2.0f : 7.0f},
                                    1.0f, 1.0f);
                for (int i = 0; i < count; ++i)
                    instance->process(l[i], r[i]);
            }};
}

Module delay()
{
    auto bus = std::make_shared<pomwick::DelayBus>();
    return {[bus](double rate) {
                bus->prepare(rate, {187.5f, 0.42f, 0.0f, false});
            },
            [bus](float* l, float* r, int count, unsigned, bool variant) {
                bus->render(l, r, count, true, {variant ? 30.0f : 11.0f, 0.95f, 0.7f, variant});
            }};
}

Module characterSpace()
{
    auto shared = std::make_shared<pomwick::SharedEffects>();
    return {[shared](double rate) { shared->prepare(rate); },
            [shared](float* l, float* r, int count, unsigned, bool variant) {
                shared->render(l, r, count, {true, 0.7f, 1.0f, variant ? 1.0f : 0.2f, -3.0f});
            }};
}

// Oversampled 4x, so the dry signal is delayed by the stage's latency; `on` false leaves only that
// delayed dry signal.
template<bool on>
Module saturation()
{
    auto instance = std::make_shared<pomwick::SaturationInstance>();
    return {[instance](double rate) { instance->prepare(rate, pomwick::SaturationQuality::chosen); },
            [instance](float* l, float* r, int count, unsigned generation, bool variant)
            {
                instance->configure(true, on, generation,
                                    {variant ? 18.0f : 6.0f, -6.0f, 0.7f, variant ? 1 : 0}, 2, 1.0f);
                instance->render(l, r, count);
            }};
}

Module compressor()
{
    auto instance = std::make_shared<pomwick::NativeCompressor>();
    return {[instance](double rate) { instance->prepare(rate); },
            [instance](float* l, float* r, int count, unsigned, bool variant)
            {
                instance->configure(
                    true, {-24.0f, variant ? 8.0f : 4.0f, 5.0f, 120.0f, 6.0f, variant ? 0.0f : 6.0f, 1.0f});
                instance->processRun(l, r, count); // as the rack runs it
            }};
}

Module limiter()
{
    auto instance = std::make_shared<pomwick::NativeLimiter>();
    return {[instance](double rate) { instance->prepare(rate); },
            [instance](float* l, float* r, int count, unsigned, bool variant)
            {
                instance->configure(true, {variant ? 12.0f : 3.0f, -1.0f, 80.0f});
                instance->processRun(l, r, count); // as the rack runs it
            }};
}

const std::vector<ModuleCase>& allModules()
{
    static const std::vector<ModuleCase> modules{
        {"Flanger", modulation<pomwick::FlangerInstance>},
        {"Phaser", modulation<pomwick::PhaserInstance>},
        {"Bitcrush", bitcrush},
        {"Delay", delay},
        {"CharacterSpace", characterSpace},
        {"Saturation", saturation<true>},
        {"SaturationOff", saturation<false>},
        {"Compressor", compressor},
        {"Limiter", limiter},
    };
    return modules;
}

std::string moduleName(const testing::TestParamInfo<ModuleCase>& parameter)
{
    return parameter.param.name;
}

class EveryModule : public testing::TestWithParam<ModuleCase>
{
};

void renderBlocks(Module& module, StereoSignal& s, unsigned generation, bool variant, std::size_t from = 0,
                  std::size_t to = 0)
{
    if (to == 0)
        to = s.size();
    for (std::size_t n = from; n < to; n += 128)
        module.render(s.left.data() + n, s.right.data() + n,
                      static_cast<int>(std::min<std::size_t>(128, to - n)), generation, variant);
}

// A NaN or infinity in one block may come out in that block (the safety stage after the rack catches
// it) but never reaches the module's memory: every later block is finite.
TEST_P(EveryModule, NonFiniteInputDoesNotOutliveItsBlock)
{
    for (const float bad : {std::nanf(""), INFINITY, -INFINITY})
    {
        auto module = GetParam().make();
        module.prepare(48000.0);
        auto warm = StereoSignal::noise(4800, 0.5f);
        renderBlocks(module, warm, 1, false);
        StereoSignal poisoned = StereoSignal::noise(128, 0.5f, 3);
        for (std::size_t n = 5; n < 128; n += 9)
            poisoned.left[n] = poisoned.right[n + 1 < 128 ? n + 1 : n] = bad;
        renderBlocks(module, poisoned, 1, false);
        auto after = StereoSignal::noise(96000, 0.5f, 4);
        renderBlocks(module, after, 1, false);
        EXPECT_TRUE(pomwick::test::allFinite(after.left) && pomwick::test::allFinite(after.right))
            << GetParam().name << " after " << bad;
    }
}

// Rendering, with settings moving between blocks, neither allocates nor frees.
TEST_P(EveryModule, RenderingDoesNotAllocate)
{
    const bool counting = pomwick::test::AllocationCounter::available();
    if (!counting && !pomwick::test::RealtimeScope::sanitizerLinked())
        GTEST_SKIP() << "neither the allocation hooks nor the real-time sanitizer are in this build";
    auto module = GetParam().make();
    module.prepare(44100.0);
    auto s = StereoSignal::noise(44100, 0.5f);
    pomwick::test::AllocationCounter counter;
    {
        pomwick::test::RealtimeScope realtime;
        for (std::size_t n = 0; n < s.size(); n += 512)
            module.render(s.left.data() + n, s.right.data() + n,
                          static_cast<int>(std::min<std::size_t>(512, s.size() - n)),
                          static_cast<unsigned>(1 + n / 8192), (n / 2048) % 2 == 1);
    }
    if (counting)
    {
        EXPECT_EQ(counter.allocations(), 0u) << GetParam().name;
        EXPECT_EQ(counter.frees(), 0u) << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, EveryModule, testing::ValuesIn(allModules()), moduleName);

class RestartingModule : public testing::TestWithParam<ModuleCase>
{
};

Module ringingModule(const ModuleCase& which)
{
    auto module = which.make();
    module.prepare(48000.0);
    auto loud = StereoSignal::noise(9600, 0.8f);
    renderBlocks(module, loud, 1, false);
    return module;
}

// A new lifecycle revision while the module rings: the wet share fades to 0 over the 5 ms ramp,
// the memory is cleared (silence in gives exact silence out, where the old instance would still
// ring), and the new instance fades back in from dry.
TEST_P(RestartingModule, RestartFadesOutClearsAndFadesIn)
{
    const std::size_t ramp = 240;
    auto module = ringingModule(GetParam());
    auto control = ringingModule(GetParam());
    StereoSignal restarted(1024), kept(1024);
    renderBlocks(module, restarted, 2, false);
    renderBlocks(control, kept, 1, false);
    EXPECT_NE(restarted.left[0], 0.0f) << "the old sound fades, it does not stop";
    for (std::size_t n = ramp; n < restarted.size(); ++n)
        ASSERT_EQ(restarted.left[n], 0.0f) << GetParam().name << " sample " << n;
    if (GetParam().name != "Bitcrush") // a bitcrush holds no more than a few samples
    {
        EXPECT_GT(pomwick::test::peakMagnitude(kept.left, ramp), 0.0f)
            << "the control instance keeps ringing";
    }

    // Once dry (at the end of the ramp) the new instance starts and fades in.
    auto again = ringingModule(GetParam());
    const auto input = [&]
    {
        auto s = StereoSignal::noise(1024, 0.5f, 12);
        std::fill(s.left.begin(), s.left.begin() + ramp, 0.0f);
        std::fill(s.right.begin(), s.right.begin() + ramp, 0.0f);
        return s;
    }();
    auto fadingIn = input;
    renderBlocks(again, fadingIn, 2, false);
    float early = 0.0f, late = 0.0f;
    for (std::size_t n = ramp; n < input.size(); ++n)
    {
        const float change = std::abs(fadingIn.left[n] - input.left[n]);
        (n < ramp + 10 ? early : late) = std::max(n < ramp + 10 ? early : late, change);
    }
    EXPECT_LT(early, 0.05f) << GetParam().name;
    EXPECT_GT(late, 0.1f) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Modules, RestartingModule,
                         testing::Values(ModuleCase{"Flanger", modulation<pomwick::FlangerInstance>},
                                         ModuleCase{"Phaser", modulation<pomwick::PhaserInstance>},
                                         ModuleCase{"Bitcrush", bitcrush}),
                         moduleName);

} // namespace
