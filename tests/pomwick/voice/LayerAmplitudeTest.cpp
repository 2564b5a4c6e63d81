/*
 * Steps a note's amplitude one sample at a time and checks the three factors it returns, one
 * common to both layers and one for each layer, together with the exact sample at which it reports
 * that it has finished. Each test starts an amplitude with its settings, runs it past its opening
 * ramp, releases it as a note-off does and runs it on. Lengths are given in milliseconds and
 * checked in samples at 48 kHz.
 */
#include "pomwick/voice/LayerAmplitude.h"
#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

using pomwick::LayerAmplitude;
using pomwick::LayerEnvelopeSettings;

namespace
{
using pomwick::test::rate;

// `finishedAt` is the index of the first call after which the amplitude reports finished, or -1 if
// that did not happen in the run. A release of 960 samples that starts with the run therefore
// reads 959.
struct Trace
{
    std::vector<float> common, wave, object;
    int finishedAt = -1;
};

// Takes the amplitude by reference, so a second run continues where the first one stopped, with
// its indices counted from 0 again.
Trace run(LayerAmplitude& a, int samples)
{
    Trace t;
    for (int i = 0; i < samples; ++i)
    {
        const auto f = a.next();
        t.common.push_back(f.common);
        t.wave.push_back(f.wave);
        t.object.push_back(f.object);
        if (t.finishedAt < 0 && a.finished())
            t.finishedAt = i;
    }
    return t;
}

// A note some 10 ms into its sound.
LayerAmplitude sounding(const LayerEnvelopeSettings& settings)
{
    LayerAmplitude a;
    a.start(rate, settings);
    run(a, 500);
    return a;
}

// What the instrument does for a note-off.
void noteOff(LayerAmplitude& a, float ms, bool fast)
{
    // The release goes to the shared gate and to both layers, because which of them shapes the
    // note depends on whether the layers are separate.
    a.fadeSharedGate(ms);
    a.wave().release(ms, fast);
    a.object().release(ms, fast);
}
} // namespace

TEST(LayerAmplitude, WithoutEnvelopesBothLayersShareOneGate)
{
    LayerAmplitude a;
    a.start(rate, LayerEnvelopeSettings{});
    EXPECT_FALSE(a.separate());
    auto t = run(a, 300);
    // The gate opens over 5 ms, 240 samples, and the first call already returns one step: sample
    // 119 has taken 120 steps and stands at 0.5.
    EXPECT_FLOAT_EQ(t.common[0], 1.0f / 240.0f);
    EXPECT_FLOAT_EQ(t.common[119], 0.5f);
    EXPECT_EQ(t.common[239], 1.0f);
    EXPECT_EQ(t.wave[10], 1.0f);
    EXPECT_EQ(t.object[10], 1.0f);

    struct Case
    {
        float ms;
        int length;
    };
    // 20 ms is 960 samples. 2000 ms is cut to 1200 ms, 57600 samples; a negative or NaN length
    // becomes a release of one sample.
    for (const Case c : {Case{20.0f, 960}, Case{2000.0f, 57600}, Case{-5.0f, 1}, Case{NAN, 1}})
    {
        SCOPED_TRACE(c.ms);
        LayerAmplitude b;
        b.start(rate, LayerEnvelopeSettings{});
        run(b, 300);
        noteOff(b, c.ms, false);
        const auto r = run(b, c.length + 5);
        EXPECT_EQ(r.finishedAt, c.length - 1);
        EXPECT_EQ(r.common[static_cast<std::size_t>(c.length - 1)], 0.0f);
    }
}

TEST(LayerAmplitude, EnvelopesShapeTheirOwnLayers)
{
    LayerEnvelopeSettings s;
    s.bodyEnvelope = true;
    // No attack, a decay of 10 ms to a sustain of 0.5, and a release of 10 ms. The layer starts at
    // 1 and has long settled after 2000 samples.
    s.body = {0.0f, 10.0f, 0.5f, 10.0f, 1, 2, 2};
    LayerAmplitude a;
    a.start(rate, s);
    EXPECT_TRUE(a.separate());
    auto t = run(a, 2000);
    EXPECT_EQ(t.common[100], 1.0f);
    EXPECT_EQ(t.wave[0], 1.0f);
    EXPECT_FLOAT_EQ(t.wave[1999], 0.5f);
    EXPECT_EQ(t.object[1999], 1.0f); // the Object layer without envelope is a gate
    noteOff(a, 180.0f, false);
    t = run(a, 10000);
    // The Wave envelope releases over its own 10 ms, the Object gate over the note-off's 180 ms.
    EXPECT_EQ(t.wave[479], 0.0f);
    EXPECT_EQ(t.finishedAt, 8640 - 1);
}

TEST(LayerAmplitude, PlayToEndHoldsTheNoteOffUntilTheLoopTurnsOn)
{
    LayerEnvelopeSettings s;
    s.objectHold = true;
    LayerAmplitude a = sounding(s);
    noteOff(a, 100.0f, false);
    // 100 ms is 4800 samples, so after 10000 the Wave layer is at 0 while the held Object layer
    // still stands at 1 and keeps the note unfinished.
    auto t = run(a, 10000);
    EXPECT_EQ(t.object.back(), 1.0f);
    EXPECT_EQ(t.wave.back(), 0.0f);
    EXPECT_TRUE(a.object().releasePending());
    EXPECT_EQ(t.finishedAt, -1);

    s.objectLoop = true;
    // Turning the loop on lets go of the pending release. It runs its full 4800 samples from here,
    // not from the earlier note-off.
    a.update(s);
    EXPECT_FALSE(a.object().releasePending());
    t = run(a, 6000);
    EXPECT_EQ(t.finishedAt, 4800 - 1);
}

TEST(LayerAmplitude, AFastStopOverridesTheHold)
{
    LayerEnvelopeSettings s;
    s.objectHold = true;
    LayerAmplitude a = sounding(s);
    noteOff(a, 8.0f, true);
    const auto t = run(a, 1000);
    // 8 ms is 384 samples: the fast flag releases the Object layer at once in spite of its hold.
    EXPECT_EQ(t.finishedAt, 384 - 1);
}

TEST(LayerAmplitude, ASwitchedOffLayerIsSilentAndCountsAsFinished)
{
    for (const bool separate : {false, true})
    {
        SCOPED_TRACE(separate);
        LayerEnvelopeSettings s;
        s.objectHold = separate;
        LayerAmplitude a;
        a.start(rate, s);
        run(a, 300);
        a.object().switchOff();
        const auto t = run(a, 10);
        EXPECT_EQ(t.object.back(), 0.0f);
        // The gate of the remaining layer sits in either the common or the Wave factor, depending
        // on the settings, so their product is checked.
        EXPECT_EQ(t.wave.back() * t.common.back(), 1.0f);
        EXPECT_TRUE(a.object().finished());
    }
}
