/*
 * Checks the numbers behind the body preview: the key-tracked cutoff, the filter curve and the
 * rendered waveform. requestFor turns a set of sound values into a render request, and the tests
 * alter single values of the defaults to reach silence or broken input.
 */
#include "pomwick/soundeditor/BodyPreview.h"

#include "pomwick/core/BackgroundTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using pomwick::sound::Id;
using pomwick::ui::BodyPreview;

// Equal temperament: 12 semitones double the frequency, and -3 turn 1000 Hz into about 841 Hz.
float raised(float hz, float semitones)
{
    return hz * std::exp2(semitones / 12.0f);
}

TEST(BodyPreview, KeyTrackingMovesTheCutoffToTheNoteThreeSemitonesBelowMiddleC)
{
    struct Case
    {
        float cutoff, tracking, expected;
    };
    // Tracking is a percentage held within -100 to 100, so 250 acts like 100, and NaN acts like 0.
    // The result is held within 20 to 20000 Hz: 20 Hz at full tracking would fall to 16.8 and
    // stays at 20.
    for (const auto& c : std::initializer_list<Case>{{1000.0f, 100.0f, raised(1000.0f, -3.0f)},
                                                     {1000.0f, -100.0f, raised(1000.0f, 3.0f)},
                                                     {1000.0f, 250.0f, raised(1000.0f, -3.0f)},
                                                     {1000.0f, -250.0f, raised(1000.0f, 3.0f)},
                                                     {1000.0f, 50.0f, raised(1000.0f, -1.5f)},
                                                     {1000.0f, 0.0f, 1000.0f},
                                                     {1000.0f, NAN, 1000.0f},
                                                     {20.0f, 100.0f, 20.0f},
                                                     {20000.0f, -100.0f, 20000.0f}})
        EXPECT_NEAR(BodyPreview::previewCutoff(c.cutoff, c.tracking), c.expected, 1e-3f) << c.tracking;
}

TEST(BodyPreview, TheCurveReadsTwentyLogQAtTheCutoffAndStaysFinite)
{
    for (const int i : {20, 64, 100})
        for (const float q : {0.5f, 0.71f, 2.5f, 4.0f})
        {
            // Taking the cutoff from a plot point lets the peak be read straight from the curve.
            // The expected level is -6.02 dB for a q of 0.5 and 12.04 dB for 4.
            const auto hz = static_cast<float>(pomwick::ui::BodyFilterPlot::frequency(i));
            const auto curve = BodyPreview::filterCurve(hz, q);
            EXPECT_NEAR(curve[static_cast<std::size_t>(i)], 20.0f * std::log10(q), 0.01f) << i << " " << q;
        }
    // Below the ranges it reads as their ends; what is not a number reads as the lower end.
    EXPECT_EQ(BodyPreview::filterCurve(5.0f, 0.1f), BodyPreview::filterCurve(20.0f, 0.5f));
    for (const auto& curve :
         {BodyPreview::filterCurve(NAN, NAN), BodyPreview::filterCurve(INFINITY, -INFINITY)})
        for (const float db : curve)
            EXPECT_TRUE(std::isfinite(db));
}

BodyPreview::Request requestFor(pomwick::sound::Values values)
{
    // Waits for the tables, because the request is given pointers to them.
    const auto* tables = pomwick::BackgroundTables::await();
    return BodyPreview::request(values, pomwick::BodyKind::hybrid, {}, &tables->basic, &tables->extended);
}

TEST(BodyPreview, ASilentSourceDrawsAFlatLine)
{
    auto values = pomwick::sound::defaults;
    values[pomwick::sound::index(Id::bodyLevel)] = 0.0f;
    const auto silent = BodyPreview::render(requestFor(values));
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float s) { return s == 0.0f; }));

    // Settings that are not numbers reach the voice only as the table's defaults.
    auto broken = pomwick::sound::defaults;
    for (const auto id : {Id::bodyCutoff, Id::bodyResonance, Id::bodyOctave, Id::bodyFine, Id::bodyLevel})
        broken[pomwick::sound::index(id)] = NAN;
    // Switches the filter on, so that the broken cutoff and resonance have a filter to act on.
    broken[pomwick::sound::index(Id::bodyFilter)] = 1.0f;
    const auto samples = BodyPreview::render(requestFor(broken));
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); }));
    EXPECT_EQ(BodyPreview::render(requestFor(broken)), samples); // the fixed seed repeats it
}
} // namespace
