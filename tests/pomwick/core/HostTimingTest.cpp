/*
 * Checks which values HostTiming::resolve takes from a host's play head. The fake play head
 * returns its public info unchanged, so a test fills in the fields it needs, resolves, and
 * compares the flags and values that come back. The second argument switches host sync: at 1.0f
 * the play head is read, at 0.0f the tempo passed first is used.
 */
#include "pomwick/core/HostTiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using pomwick::HostTiming;

namespace
{
struct Head : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};
} // namespace

TEST(HostTiming, SamplePositionsAreTakenWithinNineTimesTenToTheTwelve)
{
    struct Case
    {
        std::int64_t samples;
        bool taken;
    };
    // Both limits are inclusive, and one sample beyond either is refused. The smallest int64 is
    // listed because its magnitude does not fit the type, so a check that negated it would
    // overflow.
    const Case cases[] = {
        {0, true},
        {9'000'000'000'000, true},
        {-9'000'000'000'000, true},
        {9'000'000'000'001, false},
        {-9'000'000'000'001, false},
        {5'000'000'000'000'000, false},
        {std::numeric_limits<std::int64_t>::min(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.samples);
        Head head;
        head.info.setTimeInSamples(c.samples);
        double hostTempo = 0.0;
        const auto timing = HostTiming::resolve(120.0f, 1.0f, &head, hostTempo);
        EXPECT_EQ(timing.hasSamples, c.taken);
        EXPECT_EQ(timing.samples, c.taken ? c.samples : 0);
    }
}

TEST(HostTiming, WithSyncOffThePlayHeadIsNotRead)
{
    Head head;
    head.info.setBpm(150.0);
    head.info.setTimeInSamples(1000);
    head.info.setPpqPosition(4.0);
    head.info.setIsPlaying(false);
    double hostTempo = 0.0;
    const auto timing = HostTiming::resolve(90.0f, 0.0f, &head, hostTempo);
    EXPECT_EQ(timing.bpm, 90.0);
    EXPECT_FALSE(timing.hasSamples || timing.hasPpq || timing.bpmFromHost);
    EXPECT_TRUE(timing.playing);
    EXPECT_EQ(hostTempo, 0.0);

    // Resolving the same head with sync on shows that the empty result above came from the switch,
    // not from missing host data.
    const auto synced = HostTiming::resolve(90.0f, 1.0f, &head, hostTempo);
    EXPECT_EQ(synced.bpm, 150.0);
    EXPECT_TRUE(synced.hasSamples && synced.hasPpq && synced.bpmFromHost);
    EXPECT_FALSE(synced.playing);
    EXPECT_EQ(synced.ppq, 4.0);

    head.info.setPpqPosition(2.0e9); // beyond the quarter-note bound
    EXPECT_FALSE(HostTiming::resolve(90.0f, 1.0f, &head, hostTempo).hasPpq);
}
