// The flanger, phaser, bitcrush, Character / Space and delay instances as the rack runs them:
// each of the six base modules and five second instances changes the sound when present and on,
// and the slot order follows the layout parameters.

#include "pomwick/fx/InstanceLayout.h"
#include "pomwick/fx/NativeEffectsRack.h"
#include "pomwick/model/TypedControls.h"

#include "RackLayout.h"
#include "StereoSignal.h"
#include "pomwick_test/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace
{

using pomwick::RackParameters;
using pomwick::fx::Instance;
using pomwick::test::StereoSignal;

// Everything off and dry: the rack passes the signal (the dry saturation still delays it).
RackParameters silentRack()
{
    auto p = pomwick::initialRackParameters();
    p.creative.fxSatOn = p.creative.fxFlangeOn = p.creative.fxPhaseOn = p.creative.fxCrushOn = false;
    p.shared.fxEnabled = false;
    p.fxDelayOn = p.fxDelay2On = p.fxCrush2On = p.fxFlange2On = p.fxPhase2On = p.fxSat2On = false;
    p.fxCompOn = false;
    p.fxLimitOn = false;
    return p;
}

StereoSignal renderRack(const RackParameters& p, const StereoSignal& input)
{
    auto rack = std::make_unique<pomwick::NativeEffectsRack>();
    rack->prepare(48000.0, {pomwick::SaturationQuality::chosen, true, true});
    auto s = input;
    for (std::size_t n = 0; n < s.size(); n += 512)
        rack->renderModules(s.left.data() + n, s.right.data() + n,
                            static_cast<int>(std::min<std::size_t>(512, s.size() - n)), p, 1.0f);
    return s;
}

double difference(const StereoSignal& a, const StereoSignal& b)
{
    double sum = 0.0;
    for (std::size_t n = 0; n < a.size(); ++n)
        sum += static_cast<double>(std::abs(a.left[n] - b.left[n]) + std::abs(a.right[n] - b.right[n]));
    return sum / static_cast<double>(a.size());
}

struct SlotCase
{
    std::string name;
    std::function<void(RackParameters&)> switchOn;
    // The same instance switched on but not present (second instances only).
    std::function<void(RackParameters&)> absent;
};

class RackSlot : public testing::TestWithParam<SlotCase>
{
};

TEST_P(RackSlot, InstanceSoundsWhenPresentAndOn)
{
    const auto input = StereoSignal::noise(24000, 0.3f, 21);
    const auto dry = renderRack(silentRack(), input);
    auto on = silentRack();
    GetParam().switchOn(on);
    const auto wet = renderRack(on, input);
    EXPECT_TRUE(pomwick::test::allFinite(wet.left) && pomwick::test::allFinite(wet.right));
    EXPECT_GT(difference(wet, dry), 0.01) << GetParam().name;
    if (GetParam().absent)
    {
        auto missing = on;
        GetParam().absent(missing);
        EXPECT_EQ(difference(renderRack(missing, input), dry), 0.0) << GetParam().name;
    }
}

std::string slotName(const testing::TestParamInfo<SlotCase>& parameter)
{
    return parameter.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Instances, RackSlot,
    testing::Values(SlotCase{"Flanger", [](RackParameters& p) { p.creative.fxFlangeOn = true; }, {}},
                    SlotCase{"Phaser", [](RackParameters& p) { p.creative.fxPhaseOn = true; }, {}},
                    SlotCase{"Bitcrush",
                             [](RackParameters& p)
                             {
                                 p.creative.fxCrushOn = true;
                                 p.creative.fxCrushBits = 3.0f;
                             },
                             {}},
                    SlotCase{"CharacterSpace",
                             [](RackParameters& p)
                             {
                                 p.shared.fxEnabled = true;
                                 p.shared.fxCharacter = 1.0f;
                                 p.shared.fxSpace = 0.5f;
                             },
                             {}},
                    SlotCase{"Delay",
                             [](RackParameters& p)
                             {
                                 p.fxDelayOn = true;
                                 p.delay.mix = 0.5f;
                             },
                             [](RackParameters& p) { p.fxDelayPresent = false; }},
                    SlotCase{"Delay2",
                             [](RackParameters& p)
                             {
                                 p.fxDelay2Present = p.fxDelay2On = true;
                                 p.delay2.mix = 0.5f;
                             },
                             [](RackParameters& p) { p.fxDelay2Present = false; }},
                    SlotCase{"Bitcrush2",
                             [](RackParameters& p)
                             {
                                 p.fxCrush2Present = p.fxCrush2On = true;
                                 p.crush2.bits = 3.0f;
                             },
                             [](RackParameters& p) { p.fxCrush2Present = false; }},
                    SlotCase{"Flanger2", [](RackParameters& p) { p.fxFlange2Present = p.fxFlange2On = true; },
                             [](RackParameters& p) { p.fxFlange2Present = false; }},
                    SlotCase{"Phaser2", [](RackParameters& p) { p.fxPhase2Present = p.fxPhase2On = true; },
                             [](RackParameters& p) { p.fxPhase2Present = false; }}),
    slotName);

// A 2-bit bitcrush (levels every 0.5) and a delay whose repeats fall by half: with the delay after
// the crush the repeats leave the grid (0.25, 0.125, ...); with the crush last every output sample
// stays on it. The layout parameters alone decide which it is.
struct OrderCase
{
    std::string name;
    bool secondInstances;
    bool crushLast;
};

class RackOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(RackOrder, SlotsRunInTheOrderOfTheLayout)
{
    const auto [name, second, crushLast] = GetParam();
    auto p = silentRack();
    pomwick::fx::InstanceLayout layout{};
    if (second)
    {
        p.fxCrush2Present = p.fxCrush2On = true;
        p.crush2 = {2.0f, 1.0f};
        p.fxCrush2Mix = 1.0f;
        p.fxDelay2Present = p.fxDelay2On = true;
        p.delay2 = {10.0f, 0.5f, 1.0f, false};
        // Default slots put Delay 2 (6) before Bitcrush 2 (7); moving Delay 2 onto Bitcrush 2's
        // place puts it after.
        if (!crushLast)
            layout = pomwick::fx::moveInstance(layout, static_cast<int>(Instance::delay2),
                                               static_cast<int>(Instance::bitcrush2));
    }
    else
    {
        p.creative.fxCrushOn = true;
        p.creative.fxCrushBits = 2.0f;
        p.creative.fxCrushHold = 1.0f;
        p.creative.fxCrushMix = 1.0f;
        p.fxDelayOn = true;
        p.delay = {10.0f, 0.5f, 1.0f, false};
        // The default order runs Bitcrush (3) before Delay (5); moving Delay onto Bitcrush's
        // place puts the crush last.
        if (crushLast)
            layout = pomwick::fx::moveInstance(layout, static_cast<int>(Instance::delay),
                                               static_cast<int>(Instance::bitcrush));
    }
    pomwick::test::setLayout(p, layout);

    StereoSignal input(9600);
    for (std::size_t n = 600; n < input.size(); n += 2400) // after the 5 ms switch-on ramps
        input.left[n] = input.right[n] = 0.8f;
    const auto out = renderRack(p, input);
    std::size_t offGrid = 0;
    for (std::size_t n = 0; n < out.size(); ++n)
    {
        const float steps = out.left[n] * 2.0f;
        if (std::abs(steps - std::round(steps)) > 1e-4f)
            ++offGrid;
    }
    if (crushLast)
    {
        EXPECT_EQ(offGrid, 0u) << name;
    }
    else
    {
        EXPECT_GT(offGrid, 4u) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RackOrder,
    testing::Values(OrderCase{"BaseCrushFirst", false, false}, OrderCase{"BaseCrushLast", false, true},
                    OrderCase{"SecondCrushFirst", true, false}, OrderCase{"SecondCrushLast", true, true}),
    [](const testing::TestParamInfo<OrderCase>& parameter) { return parameter.param.name; });

} // namespace
