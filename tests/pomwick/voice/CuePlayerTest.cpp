/*
 * Drives a cue player with constant-valued sounds, so that the level of a rendered sample shows
 * directly which sound plays and how far it has faded. The fixture owns the sounds, the patch and
 * the sequence counter; a test changes these, posts a request and then renders, since time moves
 * on only through rendering. Timing is read from the index of the first or last non-zero sample,
 * and the scheduling state from the player's length, activity, references and packed state words.
 * A sound replaced after construction has to be handed over by another prepare before the request
 * that plays it.
 */
#include "pomwick/voice/CuePlayer.h"
#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using pomwick::Patch;
using pomwick::SampleParameters;
using pomwick::Source;
using pomwick::scene::CueKind;
using pomwick::scene::CuePlayer;

namespace
{
using pomwick::test::rate;

// Fills the left channel only. The length is truncated to whole samples at 48 kHz, so 1.0 s gives
// 48000 of them.
std::shared_ptr<const Source> constant(float value, double seconds)
{
    auto s = std::make_shared<Source>();
    s->left.assign(static_cast<std::size_t>(seconds * 48000.0), value);
    s->name = "constant";
    return s;
}

// A cue player at 48 kHz with six cue sounds the test owns.
struct CueFixture
{
    CueFixture()
    {
        for (auto& s : cues)
            s = constant(0.0f, 1.0);
        // The player receives raw pointers, so the sounds must exist before this call.
        prepare();
        patch.source = constant(0.25f, 1.0);
    }

    // Hands the player the present six sounds as raw pointers. Replacing an entry of `cues` frees
    // the old sound, so a test that does so calls this again before it requests or renders
    // anything.
    void prepare()
    {
        std::array<const Source*, 6> sources{};
        for (std::size_t i = 0; i < cues.size(); ++i)
            sources[i] = cues[i].get();
        player->prepare(rate, sources);
    }

    void request(CueKind kind, bool o1 = false, bool o2 = false, bool o3 = false,
                 const SampleParameters* parameters = nullptr, int object = 0)
    {
        // The counter rises before it is passed, so the first request carries 1 and `sequence`
        // afterwards equals the number of the latest request, which the state word test relies on.
        player->request(kind, &patch, object, ++sequence, o1, o2, o3, parameters, nullptr);
    }

    // Renders onto silence (or onto `floor`) and returns the left channel.
    std::vector<float> render(int count, float floor = 0.0f)
    {
        std::vector<float> left(static_cast<std::size_t>(count), floor), right(left);
        for (int at = 0; at < count; at += 64)
        {
            // The last block is cut to what is left: 100 samples are rendered as 64 and 36.
            const int n = std::min(64, count - at);
            player->render(left.data() + at, right.data() + at, n, 1.0f, controls, timing);
        }
        return left;
    }

    // Declared before the player, so that on destruction the sounds outlive the player that was
    // given pointers to them.
    std::array<std::shared_ptr<const Source>, 6> cues;
    std::unique_ptr<CuePlayer> player = std::make_unique<CuePlayer>();
    Patch patch;
    pomwick::Controls controls{};
    pomwick::Timing timing{};
    std::uint32_t sequence = 0;
};

// Index of the first sample that is not exactly 0, or -1 for silence; a tiny non-zero value counts
// as sound.
long firstSound(const std::vector<float>& s)
{
    const auto it = std::find_if(s.begin(), s.end(), [](float v) { return v != 0.0f; });
    return it == s.end() ? -1 : static_cast<long>(it - s.begin());
}

// Searches backwards with a signed index, so that an all-zero or empty buffer ends the loop at -1
// instead of wrapping round.
long lastSound(const std::vector<float>& s)
{
    for (auto i = static_cast<long>(s.size()) - 1; i >= 0; --i)
        if (s[static_cast<std::size_t>(i)] != 0.0f)
            return i;
    return -1;
}
} // namespace

TEST(CuePlayer, AnObjectTapWaitsUnlessItFollowsAnotherTap)
{
    CueFixture f;
    f.request(CueKind::object);
    EXPECT_NEAR(f.player->length(), 1.0f, 1e-6);
    const auto first = f.render(40000);
    // 0.6714286 s at 48 kHz is sample 32228.57: the first sample on the cue clock at or after it.
    EXPECT_EQ(firstSound(first), 32229);

    // With the first flag set the same request sounds from sample 0, without the wait of about
    // 0.67 s.
    CueFixture again;
    again.request(CueKind::object, true);
    EXPECT_EQ(firstSound(again.render(100)), 0);
}

TEST(CuePlayer, ADrawerCueKeepsSoundingUnderASlateCueButAnObjectCueFadesIt)
{
    for (const auto next : {CueKind::slate, CueKind::object})
    {
        CueFixture f;
        f.cues[CuePlayer::drawerOpen] = constant(0.5f, 1.0);
        // The player still points at the sound just replaced, so it needs the new pointers before
        // the request. The patch's own source is silenced below, which leaves the drawer sound as
        // the one thing heard.
        f.prepare();
        f.patch.source = constant(0.0f, 1.0);
        f.request(CueKind::drawer);
        const auto before = f.render(40000); // 0.833 s: the drawer's opening sound plays
        const float level = before.back();
        ASSERT_GT(level, 0.1f);
        f.request(next, true);
        // 40000 + 2000 samples stay below the 48000 of the drawer sound, so a drop in level here
        // comes from the new cue and not from the sound running out.
        const auto after = f.render(2000);
        if (next == CueKind::slate)
        {
            EXPECT_NEAR(after[1000], level, 1e-4f);
            EXPECT_NEAR(after[1999], level, 1e-4f);
        }
        else
        {
            // 12 ms is 576 samples; the level falls linearly over them.
            EXPECT_NEAR(after[288], level * 0.5f, 0.02f);
            // Sample 600 lies past the 576 samples of the fade, so the level must be exactly 0.
            EXPECT_EQ(after[600], 0.0f);
        }
    }
}

TEST(CuePlayer, AThirdSoundTakesTheFirstSlotWhenNeitherIsFading)
{
    CueFixture f;
    Patch a, b, c;
    const auto source = constant(0.1f, 1.0);
    // The three events share one source and differ in their patch, so `references` tells which of
    // them still holds a slot.
    const auto event = [&source](const Patch* p)
    {
        CuePlayer::Event e;
        e.source = source.get();
        e.patch = p;
        return e;
    };
    // The return value is the length of what was started, 1.0 s for this source.
    EXPECT_EQ(f.player->start(event(&a)), 1.0);
    f.player->start(event(&b));
    EXPECT_TRUE(f.player->references(&a) && f.player->references(&b));
    f.player->start(event(&c));
    EXPECT_FALSE(f.player->references(&a));
    EXPECT_TRUE(f.player->references(&b) && f.player->references(&c));
    EXPECT_EQ(f.player->start({}), 0.0); // no source, nothing starts
}

TEST(CuePlayer, WithInterfaceSoundsOffSceneCuesFadeButAuditionsSound)
{
    CueFixture f;
    f.request(CueKind::object, true);
    // The cue is already sounding when the gain target drops, so the next render shows the ramp:
    // sample 100 is still on its way down and sample 250 is past the 240 samples of the fade.
    f.render(480);
    f.player->setGainTarget(0.0f);
    const auto faded = f.render(480); // 5 ms is 240 samples
    EXPECT_GT(faded[100], 0.0f);
    EXPECT_EQ(faded[250], 0.0f);

    SampleParameters p;
    p.sampleRegion = true;
    p.sampleEnd = 0.5f;
    f.request(CueKind::regionAudition, false, false, false, &p);
    // The gain target is still 0 here, so sound at sample 2000 shows that an audition does not
    // pass through the faded gain.
    EXPECT_GT(f.render(2400)[2000], 0.0f);
}

TEST(CuePlayer, ARegionAuditionLastsItsRegionAtItsFineTuning)
{
    struct Case
    {
        float fine;
        double seconds; // 0: nothing plays
    };
    // Half of a one-second source lasts 0.5 s at its own pitch. Tuned up 100 cents it is read
    // 2^(1/12) times as fast and lasts about 0.472 s; tuned down 50 cents it lasts about 0.515 s.
    // 100.5 is past the accepted range and starts nothing.
    const Case cases[] = {{0.0f, 0.5},
                          {100.0f, 0.5 / std::pow(2.0, 1.0 / 12.0)},
                          {-50.0f, 0.5 * std::pow(2.0, 0.5 / 12.0)},
                          {100.5f, 0.0}};
    for (const auto& c : cases)
    {
        CueFixture f;
        SampleParameters p;
        p.sampleRegion = true;
        p.sampleStart = 0.0f;
        p.sampleEnd = 0.5f;
        p.sampleFine = c.fine;
        f.request(CueKind::regionAudition, false, false, false, &p);
        const auto out = f.render(40000);
        SCOPED_TRACE(c.fine);
        if (c.seconds == 0.0)
        {
            EXPECT_EQ(firstSound(out), -1);
            EXPECT_FALSE(f.player->active());
            continue;
        }
        EXPECT_NEAR(f.player->length(), c.seconds, 1e-5);
        // The last index plus one is the number of samples that sounded, allowed to be three
        // samples off.
        EXPECT_NEAR(static_cast<double>(lastSound(out) + 1) / rate, c.seconds, 3.0 / rate);
        // The timeline ends 20 ms after the region.
        CueFixture g;
        // A fresh player is stopped just short of the end. For 0.5 s the timeline ends near sample
        // 24960: two samples before it the player is active, and four samples later it is not.
        g.request(CueKind::regionAudition, false, false, false, &p);
        g.render(static_cast<int>((c.seconds + 0.02) * rate) - 2);
        EXPECT_TRUE(g.player->active());
        g.render(4);
        EXPECT_FALSE(g.player->active());
    }
}

TEST(CuePlayer, TheMixNeverPassesFullScale)
{
    CueFixture f;
    // A source at eight times full scale forces the limiting to act: the cue alone must come close
    // to 0.98 without passing it.
    f.patch.source = constant(8.0f, 1.0);
    f.request(CueKind::object, true);
    const auto alone = f.render(4800);
    const float peak = *std::max_element(alone.begin(), alone.end());
    EXPECT_LE(peak, 0.98f);
    EXPECT_GT(peak, 0.9f);
    EXPECT_NEAR(f.player->peak(), 0.98f, 0.01f);

    // Rendering onto a floor of 1.0 leaves no headroom, so nothing may be added and each sample
    // stays exactly 1.0. Onto 0.5 the cue may add something, but the sum stays below 1.0.
    f.request(CueKind::object, true);
    const auto full = f.render(4800, 1.0f);
    EXPECT_TRUE(std::all_of(full.begin(), full.end(), [](float v) { return v == 1.0f; }));
    f.request(CueKind::object, true);
    const auto half = f.render(4800, 0.5f);
    EXPECT_LT(*std::max_element(half.begin(), half.end()), 1.0f);
}

TEST(CuePlayer, StateWordsPackTheRequest)
{
    // The state word holds the request's sequence number in its upper 32 bits, the rendered
    // samples in the low 24 and flags between them. The length word holds the same sequence number
    // above the bits of a float.
    CueFixture f;
    f.request(CueKind::slate);
    f.render(4800);
    auto w = f.player->stateWords();
    EXPECT_EQ(w.state >> 32, f.sequence);
    EXPECT_EQ(w.state & 0xFFFFFFu, 4800u);
    EXPECT_EQ((w.state >> 24) & 3u, 0u); // a slate cue shows as kind 0 with its own bit
    EXPECT_NE(w.state & (1ull << 30), 0u);
    EXPECT_NE(w.state & (1ull << 27), 0u); // active
    EXPECT_NE(w.state & (1ull << 28), 0u); // the wipe started at once
    EXPECT_EQ(w.length >> 32, f.sequence);

    f.request(CueKind::tape, true, true, false, nullptr, 8);
    // Read before any rendering, so the words show the request as posted: kind 2, both flags set,
    // and the fired bit cleared again.
    w = f.player->stateWords();
    EXPECT_EQ((w.state >> 24) & 3u, 2u);
    EXPECT_NE(w.state & (1ull << 26), 0u);
    EXPECT_NE(w.state & (1ull << 29), 0u);
    EXPECT_EQ(w.state & (1ull << 30), 0u);
    EXPECT_EQ(w.state & (1ull << 28), 0u); // nothing fired yet
    float length = 0.0f;
    const auto bits = static_cast<std::uint32_t>(w.length);
    // The low half of the length word is the bit pattern of a float, so it is copied into one;
    // converting the integer would give a different number.
    std::memcpy(&length, &bits, sizeof length);
    EXPECT_FLOAT_EQ(length, 1.0f);

    // The drawer opening schedules nothing.
    f.request(CueKind::drawer, false, true);
    // The earlier drawer request, with its flags off, was heard; this one has the second flag set
    // and leaves the player inactive.
    EXPECT_FALSE(f.player->active());
}
