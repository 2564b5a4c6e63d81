/*
 * Tests the A/B sound slots in two ways. Calls to switchAb and copyAb answer busy at once while
 * the publication is in use, whereas a posted AbRequest is tried again by each timer callback
 * until it succeeds or its deadline passes. An AdoptionEpoch::Section held by the test plays the
 * writer that is still inside. In abState the low bit gives the letter and 0x100 says that the
 * other slot holds a sound, so a first copy leads from 0 to 0x100 and a first switch to 0x101.
 */
#include "ProcessorFixture.h"

#include "pomwick/core/AbRequest.h"
#include "pomwick/model/ControlNumbers.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using pomwick::control::Result;
using Kind = PomwickProcessor::AbRequest::Kind;

class AbSlots : public ProcessorFixture, public ::testing::Test
{
protected:
    float cutoff() { return processor->parameter("bodyCutoff"); }

    // Runs the pending request on a clock the test moves, holding the publication busy for the first
    // `busyMs` milliseconds.
    void carryOut(std::uint64_t busyMs, std::uint64_t start = 1000)
    {
        auto& request = processor->abRequests();
        std::uint64_t now = start;
        // Set before the post, so that the request runs on the test's time from the start. The
        // lambda refers to a local variable, so the real clock has to be back in place before this
        // method returns.
        request.clock = [&now] { return now; };
        request.post(pending, 0);
        auto busy = std::make_unique<pomwick::AdoptionEpoch::Section>(
            const_cast<pomwick::PatchPublication&>(processor->publication()).epoch);
        // Both success and giving up clear the pending kind. With busyMs 100 the section is
        // released at 1100, just before that round's callback, which then succeeds.
        while (request.pending() != Kind::none)
        {
            if (now - start >= busyMs)
                busy.reset();
            request.timerCallback();
            now += 2;
        }
        request.clock = PomwickProcessor::AbRequest::nowMs;
    }

    // What carryOut posts; a test changes it first to run another kind.
    Kind pending = Kind::switchSlots;
};

TEST_F(AbSlots, CopyThenSwitchFlipsTheLetterAndKeepsTheSound)
{
    EXPECT_EQ(processor->abState(), 0);
    processor->parameter("bodyCutoff", 700.0f);
    ASSERT_TRUE(processor->controlState().copyAb().succeeded());
    EXPECT_EQ(processor->abState(), 0x100);
    ASSERT_TRUE(processor->controlState().switchAb().succeeded());
    EXPECT_EQ(processor->abState(), 0x101);
    EXPECT_FLOAT_EQ(cutoff(), 700.0f);
    EXPECT_FALSE(processor->canUndo()) << "a switch starts a new history";
}

TEST_F(AbSlots, SwitchingExchangesTheTwoSounds)
{
    processor->parameter("bodyCutoff", 700.0f);
    ASSERT_TRUE(processor->controlState().switchAb().succeeded()); // no other slot yet: a copy
    EXPECT_EQ(processor->abState(), 0x101);
    // From here one slot holds 700 and the other 3000, and each switch must bring back the other
    // value.
    processor->parameter("bodyCutoff", 3000.0f);
    ASSERT_TRUE(processor->controlState().switchAb().succeeded());
    EXPECT_EQ(processor->abState(), 0x100);
    EXPECT_FLOAT_EQ(cutoff(), 700.0f);
    ASSERT_TRUE(processor->controlState().switchAb().succeeded());
    EXPECT_FLOAT_EQ(cutoff(), 3000.0f);

    // An open UI edit is committed into the sound it belongs to before the switch.
    const auto edit = processor->beginUiEdit();
    ASSERT_TRUE(processor->previewUiParameter(edit, "bodyCutoff", 4000.0f));
    ASSERT_TRUE(processor->controlState().switchAb().succeeded());
    EXPECT_FALSE(processor->isUiEditCurrent(edit));
    // Two switches return to the edited slot. It holds 4000 only if the commit went there and not
    // to the slot switched to.
    ASSERT_TRUE(processor->controlState().switchAb().succeeded());
    EXPECT_FLOAT_EQ(cutoff(), 4000.0f);
}

TEST_F(AbSlots, BusyWhileAWriterIsInside)
{
    pomwick::AdoptionEpoch::Section section(
        const_cast<pomwick::PatchPublication&>(processor->publication()).epoch);
    // Both calls run while the list is built, with the section still held.
    for (const auto& r : {processor->controlState().switchAb(), processor->controlState().copyAb()})
    {
        EXPECT_EQ(r.code, Result::busy);
        EXPECT_EQ(r.message, "Finishing the last change. Try again.");
    }
    EXPECT_EQ(processor->abState(), 0);
}

TEST_F(AbSlots, RequestsRetryWhileBusyUntilTheirDeadline)
{
    const auto generation = processor->stateGeneration.load();
    // A marker text: a request that succeeds leaves the status alone, one that gives up replaces
    // it.
    processor->controlState().report({Result::success, "untouched", 0});
    carryOut(100);
    EXPECT_EQ(processor->abState(), 0x101) << "switched once the change finished";
    EXPECT_EQ(processor->observation().status, "untouched");
    // The busy attempts do not count as changes, only the one that succeeded.
    EXPECT_EQ(processor->stateGeneration.load(), generation + 1);

    // 1000 ms outlasts the deadline and the 200 ms further down does not, so the deadline lies
    // between them.
    carryOut(1000);
    EXPECT_EQ(processor->abState(), 0x101) << "busy all along: nothing happened";
    EXPECT_EQ(processor->observation().status, "Finishing the last change. Try again.");

    // The deadline holds across the 32-bit millisecond wrap.
    processor->controlState().report({Result::success, "untouched", 0});
    // Starts 100 ms short of the 32-bit limit and stays busy for 200 ms, so the clock passes the
    // limit during the wait.
    carryOut(200, 0xFFFFFFFFull - 100);
    EXPECT_EQ(processor->abState(), 0x100);
    EXPECT_EQ(processor->observation().status, "untouched");

    pending = Kind::copySlot;
    carryOut(50);
    EXPECT_EQ(processor->abState(), 0x100);
}

TEST_F(AbSlots, ASecondPostWaitsForNothing)
{
    auto& request = processor->abRequests();
    request.post(Kind::copySlot, 0);
    // Dropped rather than queued, because one request is already pending. Had it run as well, the
    // state would be 0x101.
    request.post(Kind::switchSlots, 0);
    EXPECT_EQ(request.pending(), Kind::copySlot);
    request.timerCallback();
    EXPECT_EQ(request.pending(), Kind::none);
    EXPECT_EQ(processor->abState(), 0x100) << "copied, not switched";
}

TEST_F(AbSlots, RandomSoundsGoThroughTheSameRequest)
{
    std::uint64_t seen = 0;
    processor->randomSoundRequest = [&](std::uint64_t seed)
    {
        seen = seed;
        return Result{Result::failed, "No random sound today.", 0};
    };
    auto& request = processor->abRequests();
    // The second argument carries the seed; slot requests pass 0 there.
    request.post(Kind::randomSound, 1234);
    request.timerCallback();
    EXPECT_EQ(seen, 1234u);
    EXPECT_EQ(processor->observation().status, "No random sound today.");
}
} // namespace
