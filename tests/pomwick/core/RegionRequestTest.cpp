/*
 * Plays the part of the worker that prepares sample regions, against a control state that has no
 * audio running. A test changes parameters as a host would, takes the resulting request, prepares
 * data for it and commits that data. The control state takes the data only while the request still
 * describes the current sound and window. A successful commit shows up both in the patch and in
 * the pending publication slot, and the request then ends until the window changes again.
 */
#include "ControlStateFixture.h"

#include "pomwick/sources/PreparedFlexBank.h"
#include "pomwick/sources/SampleRegionPreparation.h"
#include "pomwick/sources/SampleWindow.h"

#include <gtest/gtest.h>

#include <cmath>

using pomwick::ColdControlState;
using pomwick::PreparedFlexBank;
using pomwick::PreparedSampleRegion;
using pomwick::SampleParameters;
using pomwick::SampleRegionKey;

namespace
{
// What the region worker would make for a request: the region cut with the sampleRegion setting
// forced on, and (when asked) a flex bank tagged for the window as it is. The bank carries no
// renders; the control state only checks its tags.
struct Prepared
{
    std::shared_ptr<const PreparedSampleRegion> region;
    std::shared_ptr<const PreparedFlexBank> flex;
};

// The key names the first and the last frame, both included: a window starting at 0 with length 2
// gives 0 and 1. The region setting is only ever forced on, never off, so a window that already
// has it on gives the same key either way.
SampleRegionKey keyFor(const ColdControlState::RegionRequest& r, bool forceRegion)
{
    SampleParameters p = r.window;
    p.sampleRegion = p.sampleRegion || forceRegion;
    pomwick::SampleWindow w;
    EXPECT_TRUE(w.configure(p, r.source->frames(), r.source->sampleRate, 48));
    return {r.generation, static_cast<std::uint64_t>(w.first),
            static_cast<std::uint64_t>(w.first + w.length - 1.0)};
}

// The two parts carry keys that may differ. The region is keyed with its setting forced on, the
// bank with the window as requested. If the cut fails, std::get throws and the test fails at that
// point.
Prepared prepareFor(const ColdControlState::RegionRequest& r, float flexCents)
{
    Prepared out;
    auto cut = pomwick::SampleRegionPreparation::prepare(*r.source, keyFor(r, true));
    out.region = std::make_shared<const PreparedSampleRegion>(std::move(std::get<PreparedSampleRegion>(cut)));
    auto bank = std::make_shared<PreparedFlexBank>();
    bank->key = keyFor(r, false);
    // This is a bare pointer that identifies the source and doesn't keep it alive, so the request
    // or the sound has to hold on to the source.
    bank->origin = r.source.get();
    bank->cents = flexCents;
    out.flex = bank;
    return out;
}

// The low byte of the pending word is the slot number. The result refers into that slot, so read
// it before the next publication.
const pomwick::Patch& pendingPatch(const pomwick::PatchPublication& publication)
{
    return publication.slots[publication.pending.load() & 0xFF].patch;
}
} // namespace

// Without live regions a request appears only when there is something to make, here for flex. With
// them on, even a window with region and flex both off asks for its data.
TEST(RegionRequests, LiveRegionsAskForEveryWindowAndFlexAlone)
{
    ControlStateFixture f;
    EXPECT_FALSE(f.s().regionRequest().has_value()) << "no live regions, no flex, no bank: nothing to do";
    f.hostWrite("sampleFlex", 1.0f);
    ASSERT_TRUE(f.s().regionRequest().has_value());
    f.hostWrite("sampleFlex", 0.0f);

    f.s().setLiveRegions(true);
    const auto r = f.s().regionRequest();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->source, f.s().patch().source);
    EXPECT_EQ(r->generation, f.s().soundChoice());
    EXPECT_FALSE(r->window.sampleRegion);
    EXPECT_FALSE(r->window.sampleFlex);
    EXPECT_EQ(r->preparedRegion, nullptr);
}

TEST(RegionRequests, ACommitAttachesTheDataAndEndsTheRequest)
{
    ControlStateFixture f;
    f.s().setLiveRegions(true);
    f.hostWrite("sampleRegion", 1.0f);
    f.hostWrite("sampleStart", 25.0f);
    f.hostWrite("sampleEnd", 75.0f);
    const auto r = f.s().regionRequest();
    ASSERT_TRUE(r.has_value());
    const auto data = prepareFor(*r, 0.0f);
    // Flex is off in this window, so a commit without a bank is complete.
    ASSERT_TRUE(f.s().commitRegion(*r, data.region, nullptr));

    const auto patch = f.s().patch();
    EXPECT_EQ(patch.activeRegion, data.region);
    EXPECT_EQ(patch.preparedRegion, data.region);
    EXPECT_EQ(patch.flexBank, nullptr);
    ASSERT_TRUE(patch.preparedFor.has_value());
    EXPECT_EQ(*patch.preparedFor, r->window);
    EXPECT_EQ(pendingPatch(f.publication).preparedRegion, data.region) << "offered to the audio thread";
    EXPECT_FALSE(f.s().regionRequest().has_value());
    EXPECT_EQ(f.resets, 1) << "no whole-sound change";

    // Region off: the prepared region is kept but no longer played.
    f.hostWrite("sampleRegion", 0.0f);
    // Switching the region off changes the window, so the data no longer matches it and a new
    // request appears. It carries the region that the sound already holds.
    const auto off = f.s().regionRequest();
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->preparedRegion, data.region);
    const auto whole = prepareFor(*off, 0.0f);
    ASSERT_TRUE(f.s().commitRegion(*off, whole.region, nullptr));
    EXPECT_EQ(f.s().patch().activeRegion, nullptr);
    EXPECT_EQ(f.s().patch().preparedRegion, whole.region);
}

// Each refused commit differs from a good one in a single respect, so each check is shown to work
// by itself. At the end matching data is accepted, which proves that the refusals left the state
// usable.
TEST(RegionRequests, ACommitThatNoLongerMatchesIsRefused)
{
    ControlStateFixture f;
    f.s().setLiveRegions(true);
    f.hostWrite("sampleFlex", 1.0f);
    const auto r = f.s().regionRequest();
    ASSERT_TRUE(r.has_value());
    const auto good = prepareFor(*r, 0.0f);

    // A flex bank made with 25 cents while the region setting is off must have been made with 0.
    const auto detuned = prepareFor(*r, 25.0f);
    EXPECT_FALSE(f.s().commitRegion(*r, good.region, detuned.flex));
    EXPECT_FALSE(f.s().commitRegion(*r, good.region, nullptr)) << "flex asked for but missing";
    EXPECT_FALSE(f.s().commitRegion(*r, nullptr, good.flex)) << "region missing";

    auto otherOrigin = *r;
    // The other source is also 64 frames long, so length alone doesn't give it away. The local
    // variable keeps it alive for the bank that points to it.
    const auto elsewhere = testSource("Elsewhere", 64);
    otherOrigin.source = elsewhere;
    const auto foreign = prepareFor(otherOrigin, 0.0f);
    EXPECT_FALSE(f.s().commitRegion(*r, foreign.region, good.flex)) << "cut from another source";

    auto shorter = *r;
    shorter.window.sampleRegion = true;
    // Window positions are fractions of the sample, while the host writes percentages: 0.5 here is
    // the middle, the same as a host value of 50.
    shorter.window.sampleEnd = 0.5f;
    EXPECT_FALSE(f.s().commitRegion(*r, prepareFor(shorter, 0.0f).region, good.flex)) << "other frames";

    // A window edited since the request, or a newer sound choice, makes it stale.
    f.hostWrite("sampleGain", 3.0f);
    // The gain doesn't move the frames, and the commit is still refused: the whole window has to
    // match, not just its span.
    EXPECT_FALSE(f.s().commitRegion(*r, good.region, good.flex));
    f.hostWrite("sampleGain", 0.0f);
    // Choosing another drawer source and coming back restores the same source, and the gain is
    // back at 0. Only the sound choice counter has moved on, so it alone must cause the refusal.
    f.s().selectDrawerSource(3);
    f.s().selectDrawerSource(0);
    ASSERT_NE(f.s().soundChoice(), r->generation);
    EXPECT_FALSE(f.s().commitRegion(*r, good.region, good.flex));
    EXPECT_EQ(f.s().patch().flexBank, nullptr);

    // The same data made for the current request is taken.
    auto fresh = f.s().regionRequest();
    ASSERT_TRUE(fresh.has_value());
    const auto now = prepareFor(*fresh, 0.0f);
    EXPECT_TRUE(f.s().commitRegion(*fresh, now.region, now.flex));
    EXPECT_EQ(f.s().patch().flexBank, now.flex);
}

// Dropping the bank needs no newly prepared data: the bypass removes it and keeps the region. Like
// a commit, it first checks that the request's generation is still current.
TEST(RegionRequests, TurningFlexOffDropsTheBankAtOnce)
{
    ControlStateFixture f;
    f.s().setLiveRegions(true);
    f.hostWrite("sampleFlex", 1.0f);
    auto r = f.s().regionRequest();
    ASSERT_TRUE(r.has_value());
    const auto data = prepareFor(*r, 0.0f);
    ASSERT_TRUE(f.s().commitRegion(*r, data.region, data.flex));

    f.hostWrite("sampleFlex", 0.0f);
    r = f.s().regionRequest();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->flexBank, data.flex);
    auto stale = *r;
    stale.generation -= 1;
    EXPECT_FALSE(f.s().bypassFlex(stale));
    ASSERT_TRUE(f.s().bypassFlex(*r));
    const auto patch = f.s().patch();
    EXPECT_EQ(patch.flexBank, nullptr);
    EXPECT_EQ(patch.preparedRegion, data.region);
    ASSERT_TRUE(patch.preparedFor.has_value());
    // The record of what the data was prepared for must change along with the bank. Otherwise it
    // would differ from the window and the request would never end.
    EXPECT_FALSE(patch.preparedFor->sampleFlex);
    EXPECT_EQ(pendingPatch(f.publication).flexBank, nullptr);
    EXPECT_FALSE(f.s().regionRequest().has_value()) << "the sound now holds what its window needs";
}

// The host's 0.5 is a percentage: 0.005 x 63 = 0.315, which lies before frame 1. The request
// itself already carries the widened window, so whoever prepares the data gets frames 0 and 1
// without correcting anything.
TEST(RegionRequests, ARegionEndingBeforeTheSecondFrameIsWidenedToTwoFrames)
{
    ControlStateFixture f; // 64-frame sources
    f.s().setLiveRegions(true);
    f.hostWrite("sampleRegion", 1.0f);
    f.hostWrite("sampleStart", 0.0f);
    f.hostWrite("sampleEnd", 0.5f); // frame 0.315 of 63
    std::optional<SampleParameters> w;
    {
        const auto r = f.s().regionRequest();
        ASSERT_TRUE(r.has_value());
        w = r->window;
    }
    // Widening must keep both ends within the sample, as fractions between 0 and 1.
    EXPECT_GE(w->sampleStart, 0.0f);
    EXPECT_LE(w->sampleEnd, 1.0f);
    pomwick::SampleWindow window;
    ASSERT_TRUE(window.configure(*w, 64, 48000.0, 48));
    EXPECT_EQ(window.first, 0.0);
    EXPECT_EQ(window.length, 2.0);
}
