#include "pomwick/voice/CharacterCue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using pomwick::CharacterCue;

namespace
{
struct Stereo
{
    std::vector<float> left, right;
};

// Renders `count` samples onto silence in blocks of `block`, triggering again before the block that
// starts at each sample in `triggers`.
Stereo render(CharacterCue& cue, int count, int block, std::vector<int> triggers = {}, bool variant = true)
{
    Stereo out{std::vector<float>(static_cast<std::size_t>(count)),
               std::vector<float>(static_cast<std::size_t>(count))};
    for (int at = 0; at < count; at += block)
    {
        if (std::find(triggers.begin(), triggers.end(), at) != triggers.end())
            cue.trigger(variant);
        const int n = std::min(block, count - at);
        cue.render(out.left.data() + at, out.right.data() + at, n, 1.0f);
    }
    return out;
}

} // namespace

TEST(CharacterCue, TablesAreTheSameOnEveryBuildAndMatchTheirFormulas)
{
    const auto a = std::make_unique<CharacterCue>();
    const auto b = std::make_unique<CharacterCue>();
    EXPECT_EQ(a->table(false), b->table(false));
    EXPECT_EQ(a->table(true), b->table(true));
    ASSERT_EQ(a->table(false).size(), 40800u);
    ASSERT_EQ(a->table(true).size(), 40800u);

    // Values worked out from the formulas in double precision (the breath filter in float).
    struct Case
    {
        bool variant;
        std::size_t index;
        double value;
    };
    const Case cases[] = {{false, 100, 0.0010253119727802503}, {false, 3120, 0.024729490246938927},
                          {false, 8640, 0.09105866728763282},  {true, 1000, -0.05820009738314148},
                          {true, 10000, 0.008471808610689914}, {true, 25000, 0.021575825062275227}};
    for (const auto& c : cases)
        EXPECT_NEAR(a->table(c.variant)[c.index], c.value, 1e-6) << c.variant << " " << c.index;
    // The short call is silent after 0.35 s.
    const auto& shortCall = a->table(false);
    EXPECT_TRUE(std::all_of(shortCall.begin() + 16800, shortCall.end(), [](float v) { return v == 0.0f; }));
}

TEST(CharacterCue, PlaysAtItsSynthesisedPitchAtAnyRate)
{
    const auto cue = std::make_unique<CharacterCue>();
    cue->prepare(96000.0);
    cue->trigger(false);
    const auto out = render(*cue, 100, 100);
    EXPECT_DOUBLE_EQ(cue->position(), 50.0);
    render(*cue, 81500, 512);
    EXPECT_DOUBLE_EQ(cue->position(), 40800.0); // 0.85 s later the call has ended
    EXPECT_FALSE(cue->sounding());
    EXPECT_EQ(out.left, out.right);
}

TEST(CharacterCue, RetriggeringThreeTimesWithinTheFadeDoesNotClick)
{
    // A cut-off call shows as a kink: the second difference of the output jumps. The long call's own
    // largest second difference in the 0.1 s before the clicks is the yardstick.
    const auto curvature = [](const std::vector<float>& s, std::size_t from, std::size_t to)
    {
        float most = 0.0f;
        for (std::size_t i = std::max<std::size_t>(from, 2); i < to; ++i)
            most = std::max(most, std::abs(s[i] - 2.0f * s[i - 1] + s[i - 2]));
        return most;
    };
    for (const int start : {9600, 24000})
        for (const int block : {32, 64})
        {
            const auto cue = std::make_unique<CharacterCue>();
            cue->prepare(48000.0);
            cue->trigger(true);
            // Three more calls one block apart, all within the 12 ms fade of the first.
            const auto out = render(*cue, 40000, block, {start, start + block, start + 2 * block});
            const auto from = static_cast<std::size_t>(start);
            EXPECT_LT(curvature(out.left, from, from + 1200), curvature(out.left, from - 4800, from))
                << "from " << start << " in blocks of " << block;
        }
}

TEST(CharacterCue, MixesWithHeadroomAndFallsSilent)
{
    const auto cue = std::make_unique<CharacterCue>();
    cue->prepare(48000.0);
    cue->trigger(true);
    std::vector<float> left(4800, 1.0f), right(4800, -1.0f);
    cue->render(left.data(), right.data(), 4800, 1.0f);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float v) { return v == 1.0f; }));
    EXPECT_TRUE(std::all_of(right.begin(), right.end(), [](float v) { return v == -1.0f; }));

    cue->silence();
    std::vector<float> quiet(512, 0.0f), quiet2(512, 0.0f);
    cue->render(quiet.data(), quiet2.data(), 512, 1.0f);
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](float v) { return v == 0.0f; }));
}

TEST(CharacterCue, WithoutTablesStaysSilentUntilGivenThem)
{
    const auto cue = std::make_unique<CharacterCue>(CharacterCue::WithoutTables{});
    cue->prepare(48000.0);
    EXPECT_TRUE(cue->table(true).empty());
    const Stereo before = render(*cue, 4800, 128, {0, 256});
    EXPECT_FALSE(cue->sounding()) << "a trigger without tables is ignored";
    EXPECT_TRUE(std::all_of(before.left.begin(), before.left.end(), [](float v) { return v == 0.0f; }));

    cue->useTables(CharacterCue::sharedTables());
    const Stereo after = render(*cue, 4800, 128, {0});
    EXPECT_TRUE(cue->sounding());
    EXPECT_GT(*std::max_element(after.left.begin(), after.left.end()), 0.01f);
    // The same call a cue built with the shared tables plays.
    const auto withTables = std::make_unique<CharacterCue>();
    withTables->prepare(48000.0);
    EXPECT_EQ(render(*withTables, 4800, 128, {0}).left, after.left);
}
