/*
 * Checks how a span of a source's PCM is cut into a PreparedSampleRegion, or refused with a
 * SampleRegionFailure, using synthetic sources rather than audio files. The successful cuts check
 * bounds, copied samples, derived levels and the count of retained values. A parameterised suite
 * spoils a good source or key in one way per case and expects one particular failure. The last
 * test runs in a child process, because it lowers an address-space limit that must not affect the
 * other tests.
 */
#include "pomwick/sources/SampleRegionPreparation.h"
#include "pomwick_test/AllocationCounter.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

namespace pomwick
{
namespace
{
// Samples repeat every 1000 frames, from 0 to about 0.999. The right channel is the negated left,
// so swapped channels would show up in a comparison. A mono source leaves right empty.
Source ramp(std::size_t frames, bool stereo)
{
    Source source;
    source.name = "Pen";
    for (std::size_t i = 0; i < frames; ++i)
    {
        source.left.push_back(static_cast<float>(i % 1000) * 0.001f);
        if (stereo)
            source.right.push_back(-static_cast<float>(i % 1000) * 0.001f);
    }
    // Must follow the filling loop, since it works on the finished channels. Tests that alter
    // samples afterwards do not run it again.
    prepareSource(source);
    return source;
}

// A successful result maps to -1, so an unexpected success shows up as a failed comparison instead
// of a std::bad_variant_access exception.
SampleRegionFailure failureOf(const std::variant<PreparedSampleRegion, SampleRegionFailure>& result)
{
    return std::holds_alternative<SampleRegionFailure>(result) ? std::get<SampleRegionFailure>(result)
                                                               : static_cast<SampleRegionFailure>(-1);
}

TEST(SampleRegionPreparation, CutsTheRegionWithItsOwnLevels)
{
    const Source origin = ramp(10000, true);
    const auto result = SampleRegionPreparation::prepare(origin, {7, 1000, 4999});
    ASSERT_TRUE(std::holds_alternative<PreparedSampleRegion>(result));
    const auto& region = std::get<PreparedSampleRegion>(result);
    EXPECT_EQ(region.source.name, "Pen");
    EXPECT_EQ(region.source.sampleRate, 48000.0);
    EXPECT_EQ(region.source.objectIndex, -1);
    // Both bounds are inclusive: 4999 - 1000 + 1 = 4000 frames.
    ASSERT_EQ(region.source.left.size(), 4000u);
    ASSERT_EQ(region.source.right.size(), 4000u);
    EXPECT_EQ(region.source.left.front(), origin.left[1000]);
    EXPECT_EQ(region.source.right.back(), origin.right[4999]);
    // Five halvings below the 4000 base frames: 2000, 1000, 500, 250 and 125.
    EXPECT_EQ(region.source.mipLevels(), 5u);
    EXPECT_EQ(region.key, (SampleRegionKey{7, 1000, 4999}));
    // Compares addresses, so the region must refer to the caller's object and not to a copy of it.
    EXPECT_EQ(region.origin, &origin);
}

TEST(SampleRegionPreparation, CountsEveryHeldValue)
{
    const Source origin = ramp(200000, true);
    const auto result = SampleRegionPreparation::prepare(origin, {1, 0, 191999});
    ASSERT_TRUE(std::holds_alternative<PreparedSampleRegion>(result));
    // Per channel, 192000 base frames plus levels of 96000, 48000, 24000, 12000, 6000, 3000, 1500,
    // 750, 375, 187 and 93, which add up to 191905. Odd lengths round down, and the factor 2
    // covers stereo.
    EXPECT_EQ(std::get<PreparedSampleRegion>(result).retainedPcmFrames(), 2u * (192000u + 191905u));
}

TEST(SampleRegionPreparation, HoldsThirtySecondsAndNoMore)
{
    // One frame longer than 30 seconds at 48000 Hz, so the second cut lies within the source and
    // can only be refused for its length.
    const Source origin = ramp(1440001, false);
    EXPECT_TRUE(std::holds_alternative<PreparedSampleRegion>(
        SampleRegionPreparation::prepare(origin, {1, 0, 1439999})));
    EXPECT_EQ(failureOf(SampleRegionPreparation::prepare(origin, {1, 0, 1440000})),
              SampleRegionFailure::invalidBounds);
}

struct FailureCase
{
    const char* name;
    SampleRegionKey key;
    // Applied after ramp() has prepared the source and before the cut. A plain function pointer
    // suffices because the lambdas below capture nothing.
    void (*spoil)(Source&);
    SampleRegionFailure failure;
};

class SampleRegionFailures : public testing::TestWithParam<FailureCase>
{
};

TEST_P(SampleRegionFailures, ReportTheirKind)
{
    const FailureCase c = GetParam();
    Source source = ramp(1000, true);
    c.spoil(source);
    EXPECT_EQ(failureOf(SampleRegionPreparation::prepare(source, c.key)), c.failure);
}

void keep(Source&) {}

// Bounds cases keep the source intact so that only the key can be at fault. With hugeLast,
// computing last - first + 1 in 64 bits would wrap to 0, so the bound has to be refused before
// such a length is relied on. In infinityInRight the bad sample sits at 200, the inclusive last
// frame, which catches a scan that stops one short.
INSTANTIATE_TEST_SUITE_P(
    Cases, SampleRegionFailures,
    testing::Values(FailureCase{"zeroToken", {0, 0, 10}, keep, SampleRegionFailure::invalidKey},
                    FailureCase{"lastAtFirst", {1, 10, 10}, keep, SampleRegionFailure::invalidBounds},
                    FailureCase{"lastBeforeFirst", {1, 10, 5}, keep, SampleRegionFailure::invalidBounds},
                    FailureCase{"lastPastSource", {1, 0, 1000}, keep, SampleRegionFailure::invalidBounds},
                    FailureCase{"hugeLast",
                                {1, 0, std::numeric_limits<std::uint64_t>::max()},
                                keep,
                                SampleRegionFailure::invalidBounds},
                    FailureCase{"rateZero",
                                {1, 0, 10},
                                [](Source& s) { s.sampleRate = 0.0; },
                                SampleRegionFailure::invalidSource},
                    FailureCase{"rateNan",
                                {1, 0, 10},
                                [](Source& s) { s.sampleRate = std::nan(""); },
                                SampleRegionFailure::invalidSource},
                    FailureCase{"rateTooHigh",
                                {1, 0, 10},
                                [](Source& s) { s.sampleRate = 192001.0; },
                                SampleRegionFailure::invalidSource},
                    FailureCase{"shortRight",
                                {1, 0, 10},
                                [](Source& s) { s.right.pop_back(); },
                                SampleRegionFailure::invalidSource},
                    FailureCase{"nanInLeft",
                                {1, 100, 200},
                                [](Source& s) { s.left[150] = std::nanf(""); },
                                SampleRegionFailure::nonFiniteSamples},
                    FailureCase{"infinityInRight",
                                {1, 100, 200},
                                [](Source& s) { s.right[200] = INFINITY; },
                                SampleRegionFailure::nonFiniteSamples},
                    FailureCase{"levelsOverflow",
                                {1, 0, 999},
                                [](Source& s)
                                {
                                    // Each sample is still finite, so the input passes as such,
                                    // but adding two of them overflows to infinity. This separates
                                    // nonFinitePreparedData from nonFiniteSamples.
                                    for (float& v : s.left)
                                        v = std::numeric_limits<float>::max();
                                },
                                SampleRegionFailure::nonFinitePreparedData}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(SampleRegionPreparation, ANanOutsideTheRegionDoesNotMatter)
{
    Source source = ramp(1000, true);
    // Frame 50 lies before the region and 900 after it, so neither may be scanned or reach the
    // region's levels.
    source.left[50] = std::nanf("");
    source.right[900] = INFINITY;
    EXPECT_TRUE(std::holds_alternative<PreparedSampleRegion>(
        SampleRegionPreparation::prepare(source, {3, 100, 800})));
}

std::size_t addressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The prefix test picks the VmSize line. Its value is in kB, and stoul skips the leading
    // blanks and stops at the unit, hence the factor 1024.
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoul(line.substr(7)) * 1024;
    return 0;
}

// Runs in the death-test child: leaves 4 MiB of room, then cuts a region needing about 23 MiB.
[[noreturn]] void cutWithoutRoom(const Source& origin)
{
    // Measured before the limit is set, as reading the file itself needs memory.
    const std::size_t used = addressSpaceInUse();
    rlimit limit{};
    limit.rlim_cur = used + (4u << 20);
    // Lowering the hard limit as well means an unprivileged process cannot raise it again, so this
    // belongs in a child process.
    limit.rlim_max = limit.rlim_cur;
    setrlimit(RLIMIT_AS, &limit);
    // One channel alone needs 1440000 * 4 = 5760000 bytes, more than the 4194304 bytes of added
    // room.
    const auto result = SampleRegionPreparation::prepare(origin, {1, 0, 1439999});
    // Ends at once without destructors or exit handlers, which might need memory. Status 0 stands
    // for outOfMemory alone; a success or another failure gives 1.
    std::_Exit(failureOf(result) == SampleRegionFailure::outOfMemory ? 0 : 1);
}

// Memory exhaustion while cutting is reported, not thrown: the child process is given almost no
// room to grow and then asked for a full 30-second stereo region.
TEST(SampleRegionPreparationDeathTest, RunningOutOfMemoryIsAFailureValue)
{
    if (!test::AllocationCounter::available())
        GTEST_SKIP() << "the sanitizers reserve address space of their own";
    // This style starts the test binary afresh for the child, which runs this test again up to
    // EXPECT_EXIT. The origin is therefore built there before the limit applies.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Source origin = ramp(1440000, true);
    EXPECT_EXIT(cutWithoutRoom(origin), testing::ExitedWithCode(0), "");
}
} // namespace
} // namespace pomwick
