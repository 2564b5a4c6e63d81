#include "pomwick/voice/UtilityVoice.h"
#include "pomwick/voice/BodyFilter.h"
#include "pomwick/voice/BodyVoice.h"
#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using pomwick::UtilityParameters;
using pomwick::UtilityVoice;

namespace
{
using pomwick::test::rate;

UtilityParameters enabled(std::uint32_t colour)
{
    UtilityParameters p;
    p.utilityEnabled = true;
    p.utilityColor = colour;
    p.utilityLevel = 1.0f;
    p.envelope = {0.0f, 100.0f, 1.0f, 30.0f, 1, 2, 2};
    return p;
}

std::vector<float> run(UtilityVoice& v, int samples)
{
    std::vector<float> out(static_cast<std::size_t>(samples));
    for (float& x : out)
        x = v.next();
    return out;
}

// The plain noise of one colour for a note seed, as the layer's body of that colour makes it.
std::vector<float> colour(std::uint32_t c, std::uint32_t noteSeed, int samples)
{
    pomwick::BodyDesignParameters d;
    d.bodyLevel = 1.0f;
    d.bodySourceFamily = 2;
    d.bodyNoiseColor = c;
    pomwick::BodyVoice v;
    v.start(rate, 1.0f, pomwick::BodyKind::hybrid, d, {noteSeed ^ UtilityVoice::seedSalt});
    std::vector<float> out(static_cast<std::size_t>(samples));
    for (float& x : out)
        x = v.next(440.0);
    return out;
}
} // namespace

TEST(UtilityVoice, TheSameSeedGivesTheSameNoiseInEveryColour)
{
    for (std::uint32_t c : {0u, 1u, 2u})
    {
        SCOPED_TRACE(c);
        UtilityVoice a, b;
        a.start(rate, 1.0f, enabled(c), {777});
        b.start(rate, 1.0f, enabled(c), {777});
        const auto x = run(a, 4096);
        EXPECT_EQ(x, run(b, 4096));
        // With sustain at 100 % the level stays at 1 after the one-sample attack: the layer is the
        // plain noise of its colour.
        const auto plain = colour(c, 777, 4096);
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_FLOAT_EQ(x[i], plain[i]) << i;
    }
    UtilityVoice other;
    other.start(rate, 1.0f, enabled(0), {778});
    UtilityVoice first;
    first.start(rate, 1.0f, enabled(0), {777});
    EXPECT_NE(run(first, 64), run(other, 64));
}

TEST(UtilityVoice, AColourChangeCrossfadesLinearlyOverFiveMilliseconds)
{
    UtilityVoice v;
    v.start(rate, 1.0f, enabled(0), {5});
    run(v, 1000);
    v.update(enabled(2));
    const auto x = run(v, 400);
    const auto white = colour(0, 5, 1400);
    const auto brown = colour(2, 5, 1400);
    for (int i = 0; i < 400; ++i)
    {
        const double share = std::min(1.0, (i + 1) / 240.0);
        const auto at = static_cast<std::size_t>(1000 + i);
        const double expected =
            (1.0 - share) * static_cast<double>(white[at]) + share * static_cast<double>(brown[at]);
        ASSERT_NEAR(static_cast<double>(x[static_cast<std::size_t>(i)]), expected, 1e-6) << i;
    }
}

// A new level glides toward its target sample by sample, each step the glide's own, until it stands.
TEST(UtilityVoice, TheLevelGlidesStepByStepUntilItStands)
{
    const auto smoothing = static_cast<float>(1.0 - std::exp(-1.0 / (0.005 * rate)));
    for (const float target : {0.3f, 1.7f})
    {
        SCOPED_TRACE(target);
        UtilityVoice v;
        v.start(rate, 1.0f, enabled(0), {5});
        const auto white = colour(0, 5, 4096);
        float level = 1.0f;
        for (std::size_t n = 0; n < white.size(); ++n)
        {
            if (n == 100)
            {
                auto p = enabled(0);
                p.utilityLevel = target;
                v.update(p);
            }
            if (n >= 100)
                level += (target - level) * smoothing;
            ASSERT_EQ(v.next(), white[n] * level) << n;
        }
    }
}

TEST(UtilityVoice, SwitchingTheLayerOffFadesItOutInFiveMilliseconds)
{
    UtilityVoice v;
    v.start(rate, 1.0f, enabled(0), {9});
    run(v, 500);
    UtilityParameters off = enabled(0);
    off.utilityEnabled = false;
    v.update(off);
    EXPECT_TRUE(v.switchedOff());
    const auto x = run(v, 300);
    EXPECT_FALSE(v.active());
    for (std::size_t i = 240; i < x.size(); ++i)
        ASSERT_EQ(x[i], 0.0f);
    // A note-off after the switch-off does not restart a longer release.
    v.release(1000.0f, false);
    EXPECT_EQ(v.next(), 0.0f);
}

TEST(UtilityVoice, ReleasesAndTheDisabledLayer)
{
    struct Case
    {
        const char* name;
        bool fast;
        float ms;
        float releaseMs;
        int silentAfter;
    };
    const Case cases[] = {
        {"note-off uses the layer's release", false, 5000.0f, 30.0f, 1440},
        {"a fast stop uses its own time", true, 8.0f, 3000.0f, 384},
        {"a fast stop is limited to 10 s", true, 20000.0f, 30.0f, 480000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UtilityParameters p = enabled(1);
        p.envelope.release = c.releaseMs;
        UtilityVoice v;
        v.start(rate, 1.0f, p, {3});
        run(v, 100);
        v.release(c.ms, c.fast);
        run(v, c.silentAfter - 1);
        EXPECT_TRUE(v.active());
        v.next();
        EXPECT_FALSE(v.active());
    }
    UtilityVoice disabled;
    disabled.start(rate, 1.0f, UtilityParameters{}, {3});
    EXPECT_FALSE(disabled.active());
    EXPECT_EQ(disabled.next(), 0.0f);
}

// With its filter on, the layer runs every colour through the one shared low-pass: each colour comes
// out as that colour's noise through a filter of the same settings alone.
TEST(UtilityVoice, TheSharedFilterShapesEveryColourAsItsOwnFilterWould)
{
    for (std::uint32_t c : {0u, 1u, 2u})
    {
        SCOPED_TRACE(c);
        auto p = enabled(c);
        p.utilityFilter = true;
        p.utilityCutoff = 800.0f;
        p.utilityResonance = 0.9f;
        UtilityVoice v;
        v.start(rate, 1.0f, p, {777});
        const auto filtered = run(v, 4096);
        pomwick::BodyFilter alone;
        alone.start(rate, true, 800.0f, 0.9f);
        const auto plain = colour(c, 777, 4096);
        double power = 0.0;
        for (std::size_t i = 0; i < plain.size(); ++i)
        {
            const float expected = alone.next(plain[i]);
            power += static_cast<double>(expected) * static_cast<double>(expected);
            ASSERT_NEAR(filtered[i], expected, 1e-5f) << i;
        }
        // The filter did something: white noise loses most of its power below 800 Hz.
        if (c == 0)
        {
            double raw = 0.0;
            for (const float x : plain)
                raw += static_cast<double>(x) * static_cast<double>(x);
            EXPECT_LT(power, 0.25 * raw);
        }
    }
}

namespace
{
// The cutoff modulation a run reads, by sample: moving every sample, standing, or with NaNs and a
// negative zero among moving values.
enum class Cutoff
{
    moving,
    standing,
    withNaN
};

std::vector<float> cutoffs(Cutoff kind, int samples)
{
    std::vector<float> out(static_cast<std::size_t>(samples));
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const float moving = 2.0f * std::sin(0.3f * static_cast<float>(i));
        switch (kind)
        {
        case Cutoff::moving:
            out[i] = moving;
            break;
        case Cutoff::standing:
            out[i] = 0.5f;
            break;
        case Cutoff::withNaN:
            out[i] = i % 3 == 1 ? std::numeric_limits<float>::quiet_NaN() : (i % 5 == 2 ? -0.0f : moving);
            break;
        }
    }
    return out;
}

std::uint32_t bits(float x)
{
    return std::bit_cast<std::uint32_t>(x);
}
} // namespace

// A run gives what the per-sample calls it stands for give, to the bit, and says for how many samples
// the layer was active before each: checked over three runs in a row (each starting elsewhere in the
// filter's 16-sample rhythm) and over the samples that follow them.
TEST(UtilityVoice, ARunIsThePerSampleCallsToTheBit)
{
    struct Case
    {
        const char* name;
        UtilityParameters parameters;
        int before;       // samples taken one at a time after the start
        int colourChange; // the colour update() takes after those (-1: none)
        float level;      // the level update() takes after those (the start's when 1)
        bool release;     // a note-off after the update
        int after;        // samples taken one at a time after the update and note-off
        Cutoff cutoff;
        int length;         // each run's
        int firstRunSounds; // what the first run returns (-1: its length)
    };
    auto filtered = [](std::uint32_t c)
    {
        UtilityParameters p = enabled(c);
        p.utilityFilter = true;
        p.utilityCutoff = 900.0f;
        p.utilityResonance = 2.0f;
        p.envelope.release = 30.0f; // 1440 samples
        return p;
    };
    UtilityParameters attacking = filtered(1);
    attacking.envelope.attack = 2.0f;
    UtilityParameters unfiltered = enabled(2);
    UtilityParameters disabled = filtered(0);
    disabled.utilityEnabled = false;
    const Case cases[] = {
        {"white", filtered(0), 100, -1, 1.0f, false, 0, Cutoff::moving, 32, -1},
        {"pink", filtered(1), 100, -1, 1.0f, false, 0, Cutoff::moving, 32, -1},
        {"brown", filtered(2), 100, -1, 1.0f, false, 0, Cutoff::moving, 32, -1},
        {"the attack and decay, standing cutoff", attacking, 3, -1, 1.0f, false, 0, Cutoff::standing, 32, -1},
        {"no filter", unfiltered, 50, -1, 1.0f, false, 0, Cutoff::moving, 32, -1},
        {"a crossfade ending in the first run", filtered(0), 7, 2, 1.0f, false, 230, Cutoff::moving, 32, -1},
        {"a crossfade through whole runs", filtered(2), 7, 1, 1.0f, false, 7, Cutoff::moving, 128, -1},
        {"a crossfade from its first sample", filtered(1), 0, 0, 1.0f, false, 0, Cutoff::moving, 32, -1},
        {"the level gliding", filtered(1), 100, -1, 0.25f, false, 0, Cutoff::moving, 32, -1},
        {"the release ending in the first run", filtered(0), 100, -1, 1.0f, true, 1427, Cutoff::moving, 32,
         13},
        {"the release ending with the first run", filtered(1), 100, -1, 1.0f, true, 1408, Cutoff::moving, 32,
         32},
        {"the release ending with its first sample", filtered(2), 100, -1, 1.0f, true, 1439, Cutoff::withNaN,
         32, 1},
        {"the release ending in a long run's second half", filtered(2), 100, -1, 1.0f, true, 1340,
         Cutoff::moving, 128, 100},
        {"pink over its sum's rebuild", filtered(1), 65536 - 40, -1, 1.0f, false, 0, Cutoff::moving, 32, -1},
        {"NaN and negative zero cutoffs", filtered(2), 100, -1, 1.0f, false, 0, Cutoff::withNaN, 32, -1},
        {"runs of one", filtered(0), 20, -1, 0.5f, false, 0, Cutoff::withNaN, 1, -1},
        {"a layer not running", disabled, 10, -1, 1.0f, false, 0, Cutoff::moving, 32, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UtilityVoice alone, inRuns;
        for (UtilityVoice* v : {&alone, &inRuns})
        {
            v->start(rate, 1.0f, c.parameters, {4242});
            run(*v, c.before);
            UtilityParameters p = c.parameters;
            if (c.colourChange >= 0)
                p.utilityColor = static_cast<std::uint32_t>(c.colourChange);
            if (c.level != 1.0f)
                p.utilityLevel = c.level;
            v->update(p);
            if (c.release)
                v->release(0.0f, false);
            run(*v, c.after);
        }
        const int runs = 3;
        const auto octaves = cutoffs(c.cutoff, runs * c.length);
        float appliedAlone = 0.0f;
        float appliedInRuns = 0.0f;
        std::vector<float> out(octaves.size());
        for (int r = 0; r < runs; ++r)
        {
            const auto first = static_cast<std::size_t>(r * c.length);
            int activeBefore = 0;
            for (std::size_t i = first; i < first + static_cast<std::size_t>(c.length); ++i)
            {
                if (octaves[i] != appliedAlone)
                {
                    alone.modulateFilter(c.parameters, octaves[i]);
                    appliedAlone = octaves[i];
                }
                activeBefore += alone.active() ? 1 : 0;
                const float expected = alone.active() ? alone.next() : 0.0f;
                out[i] = expected;
            }
            std::vector<float> got(static_cast<std::size_t>(c.length));
            const int sounding =
                inRuns.nextRun(c.parameters, octaves.data() + first, appliedInRuns, got.data(), c.length);
            SCOPED_TRACE(r);
            EXPECT_EQ(sounding, activeBefore);
            if (r == 0)
            {
                EXPECT_EQ(sounding, c.firstRunSounds < 0 ? c.length : c.firstRunSounds);
            }
            EXPECT_EQ(inRuns.active(), alone.active());
            EXPECT_EQ(bits(appliedInRuns), bits(appliedAlone));
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(bits(got[i]), bits(out[first + i])) << i;
        }
        // The state a run leaves is the per-sample calls' too.
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(bits(inRuns.next()), bits(alone.next())) << i;
    }
}
