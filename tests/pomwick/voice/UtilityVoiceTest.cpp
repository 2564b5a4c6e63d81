#include "pomwick/voice/UtilityVoice.h"
#include "pomwick/voice/BodyFilter.h"
#include "pomwick/voice/BodyVoice.h"
#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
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
