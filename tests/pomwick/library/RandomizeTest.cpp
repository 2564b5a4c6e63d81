/*
 * Checks the random sound generator: which parameters it may change, the window each is drawn
 * from, and the results of whole draws. A draw takes and returns one flat array with the controls
 * first and the sound parameters after them, and the helpers translate between that index and the
 * two tables. The parameters that make up a voice are set together from a list of nine, so they
 * are checked as a group and not against windows. The last test calls the route limiter directly.
 */
#include "pomwick/library/Randomize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace randomize = pomwick::randomize;
using pomwick::control::count;
using Id = pomwick::sound::Id;
using CId = pomwick::control::Id;

namespace
{
// The order matters: controls fill the first count places and sound values start right behind
// them. The other helpers rely on this layout.
randomize::Values defaults()
{
    randomize::Values v{};
    std::copy(pomwick::control::defaults.begin(), pomwick::control::defaults.end(), v.begin());
    std::copy(pomwick::sound::defaults.begin(), pomwick::sound::defaults.end(), v.begin() + count);
    return v;
}

// Position of a sound parameter in the flat array; controls need no such shift, their enum value
// is the index.
constexpr std::size_t at(Id id)
{
    return count + pomwick::sound::index(id);
}

const pomwick::sound::Parameter& rowAt(std::size_t i)
{
    return i < count ? pomwick::control::parameters[i] : pomwick::sound::parameters[i - count];
}

bool isDrawn(std::size_t i)
{
    return i < count ? randomize::controlIncluded(static_cast<CId>(i))
                     : randomize::soundIncluded(pomwick::sound::parameters[i - count]);
}

// Voice parameters follow their own rule: whatever soundIncluded says of them, a draw sets them
// from the chosen voice.
bool isVoiceParameter(std::size_t i)
{
    return std::any_of(randomize::voiceParameters.begin(), randomize::voiceParameters.end(),
                       [i](Id id) { return at(id) == i; });
}
} // namespace

TEST(Randomize, DrawsTheListedControlsAndSoundRows)
{
    int sound = 0;
    for (const auto& p : pomwick::sound::parameters)
        sound += randomize::soundIncluded(p) ? 1 : 0;
    // A fixed total, so a row added to the table or a changed rule shows up here even if no listed
    // id is affected.
    EXPECT_EQ(sound, 156);
    for (const auto id : {CId::texture, CId::tail, CId::balance, CId::sketchAmount})
        EXPECT_TRUE(randomize::controlIncluded(id));
    for (const auto id : {CId::pace, CId::output, CId::bpm, CId::sync, CId::key, CId::scale})
        EXPECT_FALSE(randomize::controlIncluded(id));
    // bodyClassicSource is refused as a single draw but still changes, because each voice carries
    // a value for it.
    for (const auto id :
         {Id::sampleRoot, Id::objectLoopSeam, Id::noteMode, Id::glideTime, Id::fxOrder, Id::fxDelay2Position,
          Id::fxCompPosition, Id::fxLimitRelease, Id::fxSatGeneration, Id::bodyClassicSource})
        EXPECT_FALSE(randomize::soundIncluded(pomwick::sound::row(id))) << pomwick::sound::row(id).id;
}

TEST(Randomize, WindowsFollowTheRules)
{
    struct Case
    {
        // Each case holds the expected window, whether it is drawn on a logarithmic scale, the
        // chance that a switch is on, and the chance that the value is set to exactly zero. The
        // route depth's 0.6 means three draws in five leave it at zero, while gestureXDepth has
        // the same window and no such chance.
        Id id;
        float low, high;
        bool log;
        float on, zero;
    };
    const Case cases[] = {
        {Id::bodyAttack, 1, 800, true, 0.5f, 0},          {Id::modEnvRelease, 5, 4000, true, 0.5f, 0},
        {Id::utilitySustain, 15, 100, false, 0.5f, 0},    {Id::bodyCutoff, 400, 18000, true, 0.5f, 0},
        {Id::bodyResonance, 0.5f, 2.5f, false, 0.5f, 0},  {Id::fxFlangeFeedback, -65, 65, false, 0.5f, 0},
        {Id::fxDelayFeedback, 0, 65, false, 0.5f, 0},     {Id::fxDelayMix, 0, 70, false, 0.5f, 0},
        {Id::fxCompMix, 40, 100, false, 0.5f, 0},         {Id::fxCompThreshold, -40, -6, false, 0.5f, 0},
        {Id::modRoute3Depth, -60, 60, false, 0.5f, 0.6f}, {Id::fxDelay2Time, 20, 1200, true, 0.5f, 0},
        {Id::bodyFilter, 0, 1, false, 0.3f, 0},           {Id::modLfo2On, 0, 1, false, 0.3f, 0},
        {Id::sketchPitch, 0, 1, false, 0.5f, 0},          {Id::gestureXDepth, -60, 60, false, 0.5f, 0},
    };
    for (const auto& c : cases)
    {
        const auto& row = pomwick::sound::row(c.id);
        const auto w = randomize::windowOf(row);
        SCOPED_TRACE(row.id);
        EXPECT_FLOAT_EQ(w.low, c.low);
        EXPECT_FLOAT_EQ(w.high, c.high);
        EXPECT_EQ(w.logarithmic, c.log);
        EXPECT_FLOAT_EQ(w.onProbability, c.on);
        EXPECT_FLOAT_EQ(w.zeroProbability, c.zero);
    }
    // The compressor's attack keeps its whole range although it ends with "Attack".
    const auto& attack = pomwick::sound::row(Id::fxCompAttack);
    EXPECT_FALSE(randomize::windowOf(attack).logarithmic);
    EXPECT_EQ(randomize::windowOf(attack).low, attack.minimum);
    // Controls go through the same function, and their window can be narrower than the sound rows'
    // rules suggest: balance stops at 0.8.
    const auto balance = randomize::windowOf(pomwick::control::row(CId::balance));
    EXPECT_FLOAT_EQ(balance.high, 0.8f);
}

TEST(Randomize, TenThousandSeedsStayInsideTheirWindowsOnTheGrid)
{
    const auto input = defaults();
    for (std::uint64_t seed = 0; seed < 10000; ++seed)
    {
        // The multiplier is odd, so the product modulo 2^64 gives a different seed for each of the
        // 10000 counts, spread over the whole range.
        const auto out = randomize::draw(seed * 0x9E3779B97F4A7C15ull + 17, input);
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            const auto& row = rowAt(i);
            const float v = out[i];
            // Values outside the draw must come back exactly as they went in. Voice parameters are
            // passed over here and checked as a group after the loop.
            if (!isDrawn(i) || isVoiceParameter(i))
            {
                if (!isVoiceParameter(i))
                {
                    ASSERT_EQ(v, input[i]) << row.id;
                }
                continue;
            }
            const auto w = randomize::windowOf(row);
            // An exact zero is a valid outcome of its own for these rows, so it skips the window
            // and grid checks.
            if (w.zeroProbability > 0.0f && v == 0.0f)
                continue;
            ASSERT_GE(v, w.low - 1e-4f) << row.id << " seed " << seed;
            ASSERT_LE(v, w.high + 1e-4f) << row.id << " seed " << seed;
            // The grid is counted from the row's minimum, not from the window's lower end. Doubles
            // keep the division from adding float error of its own to values that have many steps.
            const double steps =
                (static_cast<double>(v) - static_cast<double>(row.minimum)) / static_cast<double>(row.step);
            // Route depths are held to one decimal after the limit, still on their 0.1 grid.
            ASSERT_NEAR(steps, std::round(steps), 2e-3) << row.id << " = " << v << " seed " << seed;
        }
        // One of the nine voices, whole.
        const bool known = std::any_of(randomize::voices.begin(), randomize::voices.end(),
                                       [&out](const randomize::Voice& voice)
                                       {
                                           // Exact comparison is right here, as a voice's values
                                           // are taken over unchanged. All seven must match the
                                           // same voice; a mix of two voices fails.
                                           for (std::size_t k = 0; k < 7; ++k)
                                               if (out[at(randomize::voiceParameters[k])] != voice.values[k])
                                                   return false;
                                           return true;
                                       });
        ASSERT_TRUE(known) << seed;
    }
}

TEST(Randomize, SameSeedSameSoundAndKnownExamples)
{
    const auto input = defaults();
    EXPECT_EQ(randomize::draw(42, input), randomize::draw(42, input));
    EXPECT_NE(randomize::draw(42, input), randomize::draw(43, input));
    int voicesSeen = 0;
    bool seen[9] = {};
    for (std::uint64_t seed = 1; seed < 400; ++seed)
    {
        const auto out = randomize::draw(seed, input);
        EXPECT_EQ(out[static_cast<std::size_t>(CId::texture)],
                  std::round(out[static_cast<std::size_t>(CId::texture)]));
        // The cutoff window is logarithmic, yet the result must still land on a whole number.
        EXPECT_EQ(out[at(Id::bodyCutoff)], std::round(out[at(Id::bodyCutoff)]));
        EXPECT_GE(out[at(Id::bodyCutoff)], 400.0f);
        // Compares five of a voice's seven values. The seen flag lets each voice count once, so
        // the total reaches 9 only if every voice has turned up within the 399 seeds.
        for (std::size_t v = 0; v < 9; ++v)
            if (out[at(Id::bodyWave)] == randomize::voices[v].values[0] &&
                out[at(Id::bodySourceFamily)] == randomize::voices[v].values[4] &&
                out[at(Id::bodyNoiseColor)] == randomize::voices[v].values[5] &&
                out[at(Id::bodyBrownNoise)] == randomize::voices[v].values[6] &&
                out[at(Id::bodyClassicSource)] == randomize::voices[v].values[3] && !seen[v])
                seen[v] = true, ++voicesSeen;
    }
    EXPECT_EQ(voicesSeen, 9);
}

TEST(Randomize, RouteDepthsAreHeldWithinTheirTotals)
{
    auto v = defaults();
    // Writes straight into v, so a route keeps its target and depth until it is set again. That is
    // why all four are set before each call to limitRoutes.
    const auto route = [&v](int r, float target, float depth)
    {
        const Id targets[] = {Id::modRoute1Target, Id::modRoute2Target, Id::modRoute3Target,
                              Id::modRoute4Target};
        const Id depths[] = {Id::modRoute1Depth, Id::modRoute2Depth, Id::modRoute3Depth, Id::modRoute4Depth};
        v[at(targets[r])] = target;
        v[at(depths[r])] = depth;
    };
    route(0, 2, -30);
    route(1, 2, -30);
    route(2, 4, 40);
    route(3, 4, 30);
    // Depths that share a target are scaled by one factor when their sum is too large. On target
    // 2, -30 and -30 make -60 and shrink to -20 each, a total of -40. On target 4, 40 and 30 make
    // 70 and are scaled by 50/70 to 28.57 and 21.43, then cut to one decimal: 28.5 and 21.4, which
    // stays below 50.
    randomize::detail::limitRoutes(v, -50, 50);
    EXPECT_FLOAT_EQ(v[at(Id::modRoute1Depth)], -20.0f);
    EXPECT_FLOAT_EQ(v[at(Id::modRoute2Depth)], -20.0f);
    EXPECT_FLOAT_EQ(v[at(Id::modRoute3Depth)], 28.5f);
    EXPECT_FLOAT_EQ(v[at(Id::modRoute4Depth)], 21.4f);

    // Wave pitch and pulse width keep whatever they were given.
    route(0, 1, 60);
    route(1, 1, 60);
    route(2, 3, -60);
    route(3, 3, -60);
    randomize::detail::limitRoutes(v, -50, 50);
    // Targets 1 and 3 have no limit, so totals of 120 and -120 pass unchanged.
    EXPECT_EQ(v[at(Id::modRoute1Depth)], 60.0f);
    EXPECT_EQ(v[at(Id::modRoute4Depth)], -60.0f);

    // Negative totals on the level targets use the lower limit given.
    route(0, 6, -30);
    route(1, 6, -30);
    // Clears the -60 depths left from the previous step, so that only routes 0 and 1 count towards
    // the total of -60, which is halved to -25 each by the limit of -50.
    route(2, 0, 0);
    route(3, 0, 0);
    randomize::detail::limitRoutes(v, -50, 50);
    EXPECT_FLOAT_EQ(v[at(Id::modRoute1Depth)], -25.0f);
}
