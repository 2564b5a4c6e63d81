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
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace pomwick
{
namespace
{

constexpr double silenceRate = 48000.0;
constexpr FxRenderContext everySlotProfile{SaturationQuality::chosen, true, true};

// A setting changed at a moment of the program (in seconds), while silence or sound plays.
struct SettingChange
{
    double at;
    std::function<void(RackParameters&)> apply;
};

struct SilenceProgram
{
    std::string name;
    std::vector<std::pair<double, double>> bursts; // start and length, in seconds
    std::vector<SettingChange> changes;
    // The most instances of the heard graph that pass over one block (0: not checked).
    int expectedMost;
};

std::vector<SilenceProgram> silencePrograms()
{
    const auto noReverb = [](RackParameters& p) { p.shared.fxSpace = 0.0f; };
    return {
        // The reverb's tail lasts longer than the program: here it starts silent and rests from
        // the start; the other programs send it nothing until a change in the silence.
        {"silence first", {{1.0, 0.05}, {1.5, 0.02}}, {}, 11},
        {"bursts between long silences", {{0.0, 0.05}, {4.0, 0.02}, {6.2, 0.3}}, {{0.0, noReverb}}, 11},
        {"settings moved in the silence",
         {{0.0, 0.05}, {5.5, 0.05}},
         {{0.0, noReverb},
          {3.8,
           [](RackParameters& p)
           {
               p.creative.fxFlangeShape = 1; // a variant crossfade
               p.creative.fxPhaseStages = 1; // and the other one
               p.creative.fxSatDrive = 6.0f; // a drive ramp
               p.creative.oversampling = 2;  // the stage changes path
               p.delay.time = 80.0f;         // a time crossfade
               p.shared.fxSpace = 0.6f;      // the reverb send ramps
               p.crush2.bits = 4.0f;         // the depth ramps
               p.flange2.mix = 0.2f;         // the wet share ramps
           }},
          {4.1, [](RackParameters& p) { p.creative.fxFlangeOn = false; }},
          {4.4, [](RackParameters& p) { p.creative.fxFlangeOn = true; }},
          {4.6,
           [](RackParameters& p) {
               test::setLayout(p, {719, 0, 3, 8, 1, 5, 2});
           }},
          {4.8, [](RackParameters& p) { p.fxSat2Generation += 1; }},
          {4.9, [](RackParameters& p) { p.fxDelay2Generation += 1; }}},
         11},
        // A crusher holds the last sample of a burst for up to `hold` samples of the silence after it.
        {"crushers alone",
         {{0.5, 0.01}, {0.7, 0.0133}, {0.9, 0.0171}, {1.1, 0.0093}, {1.3, 0.0217}},
         {{0.0,
           [](RackParameters& p)
           {
               p.creative.fxSatOn = p.creative.fxFlangeOn = p.creative.fxPhaseOn = false;
               p.shared.fxEnabled = p.fxDelayOn = p.fxDelay2On = p.fxFlange2On = p.fxPhase2On = false;
               p.fxSat2On = p.fxCompOn = false;
               p.creative.fxCrushHold = 32.0f;
               p.crush2.hold = 29.0f;
           }}},
         4}, // the crushers and the two saturations' latency rings
        {"settings moved while it sounds",
         {{0.0, 1.0}},
         {{0.3, [](RackParameters& p) { p.creative.fxFlangeShape = 1; }},
          {0.5,
           [](RackParameters& p) {
               test::setLayout(p, {12, 3, 1, 9, 4, 2, 0});
           }},
          {0.7, [](RackParameters& p) { p.delay.time = 60.0f; }}},
         0},
    };
}

} // namespace

// Instances whose memory holds only silence pass silent blocks over. What comes out, then and after
// (sound again, settings moved in the silence, a layout crossfade, restarts), is what processing
// every block gives, to the last bit; and every instance does come to rest.
TEST(RackSilenceTest, PassingOverSilenceGivesEverySampleOfProcessingIt)
{
    test::FlushDenormals flush;
    constexpr std::size_t length = static_cast<std::size_t>(7.0 * silenceRate);
    for (const SilenceProgram& program : silencePrograms())
    {
        SCOPED_TRACE(program.name);
        RackParameters p = test::everyInstanceShortTails();
        test::TwinRacks racks(silenceRate, everySlotProfile,
                              test::bursts(program.bursts, length, silenceRate, 3),
                              test::bursts(program.bursts, length, silenceRate, 4));
        racks.second.setPassingOverSilence(false);
        std::size_t nextChange = 0;
        int mostPassedOver = 0;
        racks.render(
            p,
            [&](std::size_t at, RackParameters& settings)
            {
                while (nextChange < program.changes.size() &&
                       program.changes[nextChange].at * silenceRate <= static_cast<double>(at))
                    program.changes[nextChange++].apply(settings);
            },
            [&] { mostPassedOver = std::max(mostPassedOver, racks.first.instancesPassedOver()); });
        racks.expectSameBits();
        // At most the eleven instances other than the compressor (which has its own silence pass).
        if (program.expectedMost > 0)
        {
            EXPECT_EQ(mostPassedOver, program.expectedMost);
        }
    }
}

} // namespace pomwick
