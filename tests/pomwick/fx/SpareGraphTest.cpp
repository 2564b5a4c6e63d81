#include "pomwick/fx/NativeEffectsRack.h"

#include "pomwick/model/TypedControls.h"

#include "Bursts.h"
#include "EveryInstance.h"
#include "FlushDenormals.h"
#include "RackLayout.h"
#include "TwinRacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace pomwick
{
namespace
{

constexpr double spareRate = 48000.0;
constexpr FxRenderContext everySlot{SaturationQuality::chosen, true, true};

struct LayoutAt
{
    double at; // seconds
    fx::InstanceLayout layout;
};

struct SpareCase
{
    std::string name;
    std::vector<std::pair<double, double>> bursts; // start and length, in seconds
    std::vector<LayoutAt> layouts;
    bool reverb;
    double length; // seconds
};

// The spare graph used to run every chunk; now it takes the heard graph's state when a crossfade
// begins. Up to the first crossfade both graphs have run the same layout on the same input since
// the same reset, so the copy is what running gave; the same holds later when the memories the last
// crossfade left apart have come back to silence.
std::vector<SpareCase> spareCases()
{
    const fx::InstanceLayout start{0, 6, 7, 8, 9, 10, 11};
    const fx::InstanceLayout shuffled{719, 0, 3, 8, 1, 5, 2};
    const fx::InstanceLayout other{12, 3, 1, 9, 4, 2, 0};
    return {
        {"while it sounds", {{0.0, 1.2}}, {{0.0, start}, {0.41, shuffled}}, true, 1.2},
        {"after the first block", {{0.0, 0.6}}, {{0.0, start}, {0.0027, other}}, true, 0.6},
        {"with a new layout from the first block", {{0.0, 0.6}}, {{0.0, other}, {0.3, shuffled}}, true, 0.6},
        {"in the tails of a burst", {{0.0, 0.1}}, {{0.0, start}, {0.35, shuffled}}, true, 1.0},
        {"as sound starts after silence", {{0.5, 0.5}}, {{0.0, start}, {0.5, other}}, true, 1.0},
        {"in silence, then again while it sounds",
         {{0.0, 0.05}, {4.0, 0.6}},
         {{0.0, start}, {3.5, other}, {4.3, shuffled}},
         false,
         4.8},
        {"back and forth, each crossfade ended in silence",
         {{0.0, 0.05}, {4.0, 0.3}},
         {{0.0, start}, {3.0, other}, {3.3, start}, {4.1, shuffled}},
         false,
         4.5},
    };
}

} // namespace

// What a crossfade plays when the spare graph starts from the heard graph's state, against the spare
// graph having processed every chunk: the same samples to the last bit, in blocks of uneven sizes.
TEST(SpareGraphTest, ACrossfadeStartsFromTheHeardStateAsIfTheSpareHadRun)
{
    test::FlushDenormals flush;
    for (const SpareCase& c : spareCases())
    {
        SCOPED_TRACE(c.name);
        RackParameters p = test::everyInstanceShortTails();
        if (!c.reverb)
            p.shared.fxSpace = 0.0f;
        const auto length = static_cast<std::size_t>(c.length * spareRate);
        test::TwinRacks racks(spareRate, everySlot, test::bursts(c.bursts, length, spareRate, 5),
                              test::bursts(c.bursts, length, spareRate, 6));
        racks.second.setRunningSpareAlways(true);
        std::size_t next = 0;
        int crossfades = 0;
        int heard = racks.first.heardGraph();
        racks.render(
            p,
            [&](std::size_t at, RackParameters& settings)
            {
                while (next < c.layouts.size() && c.layouts[next].at * spareRate <= static_cast<double>(at))
                    test::setLayout(settings, c.layouts[next++].layout);
            },
            [&]
            {
                crossfades += racks.first.heardGraph() != heard ? 1 : 0;
                heard = racks.first.heardGraph();
            });
        EXPECT_EQ(crossfades, static_cast<int>(c.layouts.size()) - 1);
        racks.expectSameBits();
        float loudest = 0.0f;
        for (std::size_t n = 0; n < length; ++n)
            loudest = std::max({loudest, std::abs(racks.secondLeft[n]), std::abs(racks.secondRight[n])});
        EXPECT_GT(loudest, 0.05f); // the chain does sound
    }
}

} // namespace pomwick
