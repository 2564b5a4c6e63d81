#include "ProcessorFixture.h"
#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using pomwick::test::rate;

// The left channel of the opening sound playing note 48 with `sketch` drawn, for `samples` samples,
// with the processor's latency taken off its start.
std::vector<float> perform(const pomwick::Sketch& sketch, float bpm, float pace, std::size_t samples)
{
    ProcessorFixture f;
    f.setParameter("bpm", bpm);
    f.setParameter("pace", pace);
    f.prepare(rate, 512);
    f.processor->edit(sketch);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 48, static_cast<juce::uint8>(100)), 0);
    while (out.size() < samples + static_cast<std::size_t>(f.processor->getLatencySamples()))
    {
        buffer.clear();
        f.processor->processBlock(buffer, midi);
        midi.clear();
        out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 512);
    }
    out.erase(out.begin(), out.begin() + f.processor->getLatencySamples());
    out.resize(samples);
    return out;
}

// Where two renders start to differ: the first sample of every stretch in which they differ,
// stretches closer than 10 ms taken as one.
std::vector<std::size_t> onsetsOfDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    std::vector<std::size_t> onsets;
    std::size_t lastDifferent = 0;
    bool any = false;
    for (std::size_t n = 0; n < a.size(); ++n)
    {
        if (std::abs(a[n] - b[n]) <= 1e-7f)
            continue;
        if (!any || n - lastDifferent > 480)
            onsets.push_back(n);
        lastDifferent = n;
        any = true;
    }
    return onsets;
}
} // namespace

// The opening sound scrubs its object along the sketch. Two drawings that agree except where the
// second jumps across the object (a pen lift to the far end) sound alike exactly until the held note
// reaches that part of the drawing, once every sketch cycle of sr x 60 / tempo x pace samples:
// in its second half, in its first half reversed, in every second quarter at double speed.
TEST(PerformedSketch, TheOpeningSoundPerformsTheDrawingOncePerCycle)
{
    pomwick::Sketch still, jumping;
    still.points[0] = {0.05f, 0.5f, true};
    still.points[1] = {0.05f, 0.5f, false};
    still.count = 2;
    jumping = still;
    jumping.points[1] = {0.95f, 0.5f, true};

    struct Case
    {
        const char* name;
        float bpm, pace;
        bool reverse, doubleSpeed;
        double cycle;                       // samples
        std::vector<double> onsetsInCycles; // where the renders start to differ
    };
    for (const Case& c :
         {Case{"120 bpm, pace 4", 120.0f, 4.0f, false, false, 96000.0, {0.5, 1.5, 2.5}},
          Case{"240 bpm, pace 2", 240.0f, 2.0f, false, false, 24000.0, {0.5, 1.5, 2.5}},
          Case{"reversed", 240.0f, 2.0f, true, false, 24000.0, {0.0, 1.0, 2.0}},
          Case{"double speed", 240.0f, 2.0f, false, true, 24000.0, {0.25, 0.75, 1.25, 1.75, 2.25}}})
    {
        SCOPED_TRACE(c.name);
        pomwick::Sketch a = still, b = jumping;
        a.reverse = b.reverse = c.reverse;
        a.doubleSpeed = b.doubleSpeed = c.doubleSpeed;
        const auto samples = static_cast<std::size_t>(c.cycle * 2.7);
        const auto onsets =
            onsetsOfDifference(perform(a, c.bpm, c.pace, samples), perform(b, c.bpm, c.pace, samples));
        ASSERT_EQ(onsets.size(), c.onsetsInCycles.size());
        for (std::size_t i = 0; i < onsets.size(); ++i)
        {
            // The scrub reaches the sound with the next grain: within a quarter grain (the opening
            // sound's texture of 90 ms) of the point in the drawing.
            const double late = static_cast<double>(onsets[i]) - c.onsetsInCycles[i] * c.cycle;
            EXPECT_GE(late, 0.0) << "onset " << i;
            EXPECT_LE(late, 0.0225 * rate) << "onset " << i;
        }
    }
}
