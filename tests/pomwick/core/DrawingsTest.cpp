/*
 * Checks the sketches a processor can put into its patch and the randomised sounds it can draw.
 * Drawings are chosen by number or made fresh, then compared with the expected seed, point count
 * and scale. Randomised sounds are compared with a separate draw from the same seed and the same
 * starting values, so those values must be read before the call. Undo and redo are checked around
 * both kinds of change, and the last test sends drawn sounds through the saved state and back.
 */
#include "ProcessorFixture.h"

#include "pomwick/library/Picture.h"
#include "pomwick/library/Randomize.h"
#include "pomwick/model/ControlNumbers.h"
#include "pomwick/state/StateBlob.h"

#include <gtest/gtest.h>

#include <cmath>

using pomwick::control::Result;

namespace
{
juce::String status(PomwickProcessor& p)
{
    return p.observation().status;
}

// Reads the values from one snapshot, indexed by control number. The random draw uses the same
// numbering, so its result can be compared entry by entry.
pomwick::randomize::Values valuesOf(PomwickProcessor& p)
{
    const auto snapshot = p.observation().snapshot;
    pomwick::randomize::Values v{};
    for (std::size_t n = 0; n < v.size(); ++n)
        v[n] = pomwick::ControlHistory::value(snapshot, n);
    return v;
}

// Every point of the sketch sits on a semitone whose pitch class is in `classes` (bit per class).
void expectOnScale(const pomwick::Sketch& s, unsigned classes)
{
    for (std::size_t i = 0; i < s.count; ++i)
    {
        // The middle of the canvas is semitone 0 and the full height spans 24 semitones, with
        // smaller y being higher: y = 0.25 gives (0.5 - 0.25) * 24 = 6.
        const float semitones = (0.5f - s.points[i].y) * 24.0f;
        const int k = static_cast<int>(std::lround(semitones));
        ASSERT_NEAR(semitones, static_cast<float>(k), 1e-4) << i;
        // The remainder of a negative number is negative in C++, so 12 is added before the second
        // remainder. Semitone -1 gives -1, then 11, and bit 11 is tested; shifting by -1 would be
        // undefined.
        ASSERT_TRUE((classes >> ((k % 12 + 12) % 12)) & 1u) << "semitone " << k;
    }
}
} // namespace

TEST(Drawings, ChosenPicturesAreFittedNamedAndUndoneInOneStep)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    const auto before = p.patch().sketch;
    const auto undoBefore = p.canUndo();

    // 60 is one past the last style used in these tests, 59. It must change neither the sketch nor
    // whether undo is available.
    p.chooseDrawing(60);
    EXPECT_EQ(p.patch().sketch.points, before.points);
    EXPECT_EQ(p.canUndo(), undoBefore);

    p.chooseDrawing(12);
    const auto sketch = p.patch().sketch;
    EXPECT_EQ(status(p), "Sketch: Pomwick.");
    // The seed is a fixed base with the drawing's number in its low bits: 0x50540000 | 12 =
    // 0x5054000C. Choosing the same number again therefore gives the same picture.
    EXPECT_EQ(sketch.seed, 0x5054000Cu);
    EXPECT_EQ(sketch.count, 62);
    // A picture keeps its shape: fitted, never snapped to the scale.
    const auto expected = pomwick::drawings::picture(12, 0x5054000C, false, pomwick::drawings::canvasAspect);
    for (std::size_t i = 0; i < sketch.count; ++i)
    {
        EXPECT_NEAR(sketch.points[i].x, expected.points[i].x, 1e-6);
        EXPECT_NEAR(sketch.points[i].y, expected.points[i].y, 1e-6);
        EXPECT_EQ(sketch.points[i].strokeStart, expected.points[i].strokeStart);
    }

    ASSERT_TRUE(p.canUndo());
    p.undo();
    EXPECT_EQ(p.patch().sketch.points, before.points);
    EXPECT_EQ(p.patch().sketch.count, before.count);
}

TEST(Drawings, GestureStylesAreSnappedToTheScaleGuide)
{
    struct Case
    {
        float scale;
        unsigned classes;
    };
    // Bit n stands for pitch class n. 0xAB5 allows 0, 2, 4, 5, 7, 9 and 11, the major scale; 0x5AD
    // allows 0, 2, 3, 5, 7, 8 and 10, the natural minor. 0xFFF allows all twelve, so that case
    // only requires whole semitones.
    const Case cases[] = {{0.0f, 0xAB5u}, {1.0f, 0x5ADu}, {2.0f, 0xFFFu}};
    for (const auto& c : cases)
    {
        ProcessorFixture f;
        auto& p = *f.processor;
        f.setParameter("scale", c.scale);
        for (std::size_t n = 54; n < 60; ++n)
        {
            p.chooseDrawing(n);
            const auto s = p.patch().sketch;
            SCOPED_TRACE(n);
            EXPECT_EQ(s.seed, 0x50540000u | n);
            EXPECT_EQ(s.count, 32);
            expectOnScale(s, c.classes);
        }
        // Only the last choice, number 59, is still named in the status after the loop.
        EXPECT_EQ(status(p), "Sketch: Scribble.");
    }
}

TEST(Drawings, NewDrawingsComeFromTheDeckOrAreFreshGestures)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    f.setParameter("scale", 0.0f);
    p.newDrawing(true);
    EXPECT_EQ(status(p), "Sketch: Fresh random gesture.");
    const auto fresh = p.patch().sketch;
    EXPECT_GE(fresh.count, 80);
    EXPECT_LE(fresh.count, 224);
    expectOnScale(fresh, 0xAB5u);

    for (int i = 0; i < 20; ++i)
    {
        const auto previous = p.patch().sketch;
        p.newDrawing(false);
        const auto text = status(p);
        EXPECT_TRUE(text.startsWith("Sketch: ") && text.endsWith(".")) << text;
        // A change in either the points or the seed is enough to count as a new drawing.
        EXPECT_TRUE(p.patch().sketch.points != previous.points || p.patch().sketch.seed != previous.seed);
    }
}

TEST(Drawings, RandomSeedsFollowAWeylSequence)
{
    ProcessorFixture f;
    const auto a = f.processor->nextRandomSeed();
    const auto b = f.processor->nextRandomSeed();
    const auto c = f.processor->nextRandomSeed();
    // Unsigned subtraction wraps modulo 2^64, so the difference holds even when the sequence
    // overflows between two calls. The step is odd, so no seed repeats until all 2^64 values have
    // been used.
    EXPECT_EQ(b - a, 0x9E3779B97F4A7C15ull);
    EXPECT_EQ(c - b, 0x9E3779B97F4A7C15ull);
}

TEST(RandomizedSound, DrawsTheValuesTakesABuiltInObjectAndRecordsOneStep)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    const auto names = p.drawerNames();
    for (const std::uint64_t seed : {1ull, 0xDEADBEEFull, 0x9E3779B97F4A7C15ull, ~0ull})
    {
        const auto before = valuesOf(p);
        const auto generation = p.stateGeneration.load();
        const auto result = p.randomizeSound(seed);
        ASSERT_EQ(result.code, Result::success) << result.message;
        // Randomising counts as one whole-state replacement, unlike a drawer choice, which leaves
        // this counter alone.
        EXPECT_EQ(p.stateGeneration.load(), generation + 1);

        const auto after = valuesOf(p);
        const auto expected = pomwick::randomize::draw(seed, before);
        // The tolerance is 0.001 for values up to 1 and grows with larger ones: an expected 200
        // may be off by 0.2. This leaves room for rounding when values pass through the host
        // parameters.
        for (std::size_t n = 0; n < after.size(); ++n)
            EXPECT_NEAR(after[n], expected[n], 1e-3f * std::max(1.0f, std::abs(expected[n])))
                << pomwick::control::rowOfNumber(n)->id;

        const auto patch = p.patch();
        EXPECT_TRUE(patch.waveLayer);
        // The product wraps to 64 bits, and its upper half modulo 9 picks the item. Seed 1 leaves
        // 0x9E3779B9 = 2654435769, whose remainder is 6, so item 6 is expected.
        const auto b = static_cast<int>(((seed * 0x9E3779B97F4A7C15ull) >> 32) % 9);
        EXPECT_EQ(patch.drawerIndex, b);
        ASSERT_NE(patch.source, nullptr);
        EXPECT_EQ(patch.source->name, names[static_cast<std::size_t>(b)]);

        ASSERT_TRUE(p.canUndo());
        p.undo();
        const auto undone = valuesOf(p);
        for (std::size_t n = 0; n < undone.size(); ++n)
            EXPECT_NEAR(undone[n], before[n], 1e-3f * std::max(1.0f, std::abs(before[n])));
        // Puts the randomised sound back, so the next seed starts from it and not from the initial
        // sound.
        p.redo();
    }
}

TEST(RandomizedSound, RefusesWhileAnotherChangeIsUnderWay)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    const auto texture = p.parameter("texture");


    // A staged choice that has not been revealed is enough to block randomising. The token has to
    // be cancelled below before the same seed is accepted.
    const auto token = p.stageDrawerSource(3);
    ASSERT_TRUE(token.has_value());
    auto r = p.randomizeSound(7);
    EXPECT_EQ(r.code, Result::superseded);
    EXPECT_EQ(r.message, "A sound choice is waiting. Try again when it finishes.");
    EXPECT_EQ(p.parameter("texture"), texture);
    p.cancelDrawerChoice(*token);

    EXPECT_EQ(p.randomizeSound(7).code, Result::success);
}

TEST(RandomizedSound, DrawnSoundsSurviveTheStateBlobUnchanged)
{
    ProcessorFixture f;
    const auto base = f.processor->observation().snapshot;
    ASSERT_NE(base.patch.source, nullptr);
    pomwick::randomize::Values values{};
    for (std::size_t n = 0; n < values.size(); ++n)
        values[n] = pomwick::ControlHistory::value(base, n);

    for (std::uint64_t seed = 0; seed < 1000; ++seed)
    {
        auto sound = base;
        // Each seed draws from the same base values, so a failure can be reproduced from the
        // printed seed alone, without running the ones before it.
        const auto drawn = pomwick::randomize::draw(seed * 0x9E3779B97F4A7C15ull + 3, values);
        for (std::size_t n = 0; n < drawn.size(); ++n)
            pomwick::ControlHistory::setValue(sound, n, drawn[n]);
        sound.patch.drawerIndex = static_cast<std::int32_t>(seed % 9);
        sound.patch.waveLayer = true;
        sound.savedSoundIndex = -1;

        juce::MemoryBlock blob, again;
        ASSERT_TRUE(pomwick::state::encode(sound, blob, nullptr, std::nullopt).succeeded()) << seed;
        pomwick::state::Prepared read;
        const auto r = pomwick::state::prepare(blob.getData(), blob.getSize(), read, nullptr);
        ASSERT_TRUE(r.succeeded()) << seed << ": " << r.message;
        // Exact equality, with no tolerance: a drawn value that was rounded or clamped on reading
        // would change the sound each time it is saved.
        ASSERT_EQ(read.controls, sound.controls) << seed;
        ASSERT_EQ(read.sound, sound.sound) << seed;
        ASSERT_EQ(read.patch.drawerIndex, sound.patch.drawerIndex);
        ASSERT_TRUE(read.patch.waveLayer);
        ASSERT_EQ(read.patch.sketch.points, sound.patch.sketch.points);
        // Encoding what was read must give the same bytes again, which also catches differences in
        // fields not compared one by one above.
        ASSERT_TRUE(pomwick::state::encode(read, again, nullptr, std::nullopt).succeeded());
        ASSERT_EQ(again, blob) << seed;
    }

    // The whole way: a randomised sound saved and restored by another processor comes back the same.
    for (const std::uint64_t seed : {5ull, 0xC0FFEEull})
    {
        ASSERT_TRUE(f.processor->randomizeSound(seed).succeeded());
        juce::MemoryBlock saved, restored;
        f.processor->getStateInformation(saved);
        ProcessorFixture other;
        other.processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
        other.processor->getStateInformation(restored);
        EXPECT_EQ(restored, saved) << seed;
        EXPECT_EQ(valuesOf(*other.processor), valuesOf(*f.processor)) << seed;
    }
}
