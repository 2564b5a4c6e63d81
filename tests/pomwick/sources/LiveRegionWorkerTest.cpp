/*
 * Runs the background worker against a fake owner and watches what it prepares, commits and
 * reports. The worker takes a request from the owner, cuts the region, builds a flex bank if one
 * is wanted, and offers the result back; the owner refuses it if the request has changed
 * meanwhile. The owner's state is shared between the test and the worker's thread under one mutex,
 * so the tests poll for results. The owner is declared before the worker in each test, so that it
 * outlives the thread that calls it.
 */
#include "pomwick/sources/LiveRegionWorker.h"
#include "pomwick/sources/SampleRegionPreparation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <thread>

namespace pomwick
{
namespace
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Prepares the source before handing it out as const, since from then on the worker's thread may
// read it.
std::shared_ptr<const Source> tone(std::size_t frames, bool stereo = true)
{
    auto s = std::make_shared<Source>();
    for (std::size_t i = 0; i < frames; ++i)
    {
        const auto v =
            0.5f *
            static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 48000.0));
        s->left.push_back(v);
        if (stereo)
            s->right.push_back(v);
    }
    prepareSource(*s);
    return s;
}

// Start and end are fractions of the source, so the defaults ask for all of it.
SampleParameters windowOf(bool region, bool flex, float fine = 0.0f, float start = 0.0f, float end = 1.0f)
{
    SampleParameters w;
    w.sampleRegion = region;
    w.sampleFlex = flex;
    w.sampleFine = fine;
    w.sampleStart = start;
    w.sampleEnd = end;
    return w;
}

// The owner of a sound as the worker sees it: a source, the window asked for, and the prepared data
// the sound holds. Commits are accepted while the request is still the current one.
class FakeSound : public RegionRequests
{
public:
    // Replaces source, window and generation under one lock, so the worker cannot see a mixture.
    // It leaves preparedFor alone: a new source with the window already prepared makes no request
    // until drop() has been called.
    void set(std::shared_ptr<const Source> s, SampleParameters w, std::uint64_t g = 1)
    {
        std::lock_guard lock(mutex);
        source = std::move(s);
        window = w;
        generation = g;
        wanted = true;
    }
    // Changes the window alone. Work under way for the old window then no longer matches and its
    // commit is refused, while the held region and bank stay available for reuse.
    void edit(SampleParameters w)
    {
        std::lock_guard lock(mutex);
        window = w;
    }
    void nothingWanted()
    {
        std::lock_guard lock(mutex);
        wanted = false;
    }
    // Puts the sound in the state it would have after a bank had been committed for
    // preparedWindow.
    void holdFlex(std::shared_ptr<const PreparedFlexBank> bank, SampleParameters preparedWindow)
    {
        std::lock_guard lock(mutex);
        flex = std::move(bank);
        preparedFor = preparedWindow;
    }
    // Lets go of the prepared data and forgets what it was for, so the current window becomes a
    // request again.
    void drop()
    {
        std::lock_guard lock(mutex);
        region.reset();
        flex.reset();
        preparedFor.reset();
    }

    void collect() override {}
    std::optional<RegionRequest> regionRequest() const override
    {
        std::lock_guard lock(mutex);
        // There is a request as long as the window differs from the one last prepared. It carries
        // the held region and bank along, so the worker can reuse them.
        if (!wanted || (preparedFor && *preparedFor == window))
            return std::nullopt;
        return RegionRequest{source, window, generation, region, flex};
    }
    bool bypassFlex(const RegionRequest& r) override
    {
        std::lock_guard lock(mutex);
        // Needs a bank to remove and a request that is still current. The region stays as it is,
        // and marking the window as prepared ends the request without a commit.
        if (!current(r) || flex == nullptr)
            return false;
        flex.reset();
        preparedFor = window;
        ++bypasses;
        return true;
    }
    bool commitRegion(const RegionRequest& r, std::shared_ptr<const PreparedSampleRegion> preparedRegion,
                      std::shared_ptr<const PreparedFlexBank> bank) override
    {
        std::lock_guard lock(mutex);
        // An edit made while the worker was busy shows up here, and the outdated result is turned
        // down with the held data untouched.
        if (!current(r))
            return false;
        // Assigning releases the sound's hold on the old region and bank. For a request without
        // flex the new bank is null.
        region = std::move(preparedRegion);
        flex = std::move(bank);
        preparedFor = r.window;
        ++commits;
        return true;
    }

    std::shared_ptr<const PreparedSampleRegion> heldRegion() const
    {
        std::lock_guard lock(mutex);
        return region;
    }
    std::shared_ptr<const PreparedFlexBank> heldFlex() const
    {
        std::lock_guard lock(mutex);
        return flex;
    }
    int commitCount() const
    {
        std::lock_guard lock(mutex);
        return commits;
    }
    int bypassCount() const
    {
        std::lock_guard lock(mutex);
        return bypasses;
    }

private:
    // The caller must already hold the mutex; it is not recursive, so locking it again here would
    // not work. Sources are compared by pointer, not by content.
    bool current(const RegionRequest& r) const
    {
        return wanted && r.source == source && r.window == window && r.generation == generation;
    }

    mutable std::mutex mutex;
    bool wanted = false;
    std::shared_ptr<const Source> source;
    SampleParameters window;
    std::uint64_t generation = 1;
    std::shared_ptr<const PreparedSampleRegion> region;
    std::shared_ptr<const PreparedFlexBank> flex;
    // Empty until something has been prepared, so the first window asked for is always a request.
    std::optional<SampleParameters> preparedFor;
    int commits = 0, bypasses = 0;
};

// Polls every millisecond and returns as soon as the condition holds, so the long limit costs time
// only in a failing test. The check after the loop catches a condition that came true during the
// last sleep.
template<typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = 30s)
{
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return condition();
}

bool isReady(const LiveRegionWorker& worker)
{
    return worker.status().readiness == RegionReadiness::ready;
}

// 64 * 1024 * 1024 bytes.
constexpr std::size_t megabytes64 = 67108864;
} // namespace

TEST(LiveRegionWorker, NoRequestIsReadyWithNothingToRefer)
{
    FakeSound sound;
    LiveRegionWorker worker(sound, megabytes64);
    ASSERT_TRUE(eventually([&] { return isReady(worker); }));
    EXPECT_FALSE(worker.status().request.has_value());
    EXPECT_EQ(worker.preparationsStarted(), 0u);
}

TEST(LiveRegionWorker, CutsTheRegionAndCommitsIt)
{
    FakeSound sound;
    const auto source = tone(10000);
    sound.set(source, windowOf(true, false, 0.0f, 0.25f, 0.5f), 7);
    LiveRegionWorker worker(sound, megabytes64);
    ASSERT_TRUE(eventually([&] { return sound.commitCount() == 1; }));
    const auto region = sound.heldRegion();
    ASSERT_NE(region, nullptr);
    // The key holds the generation and the first and last frame. The fractions are scaled by the
    // last index, 9999, and rounded down: 0.25 gives 2499.75 and so 2499, 0.5 gives 4999.5 and so
    // 4999.
    EXPECT_EQ(region->key, (SampleRegionKey{7, 2499, 4999}));
    EXPECT_EQ(region->origin, source.get());
    EXPECT_EQ(sound.heldFlex(), nullptr);
    // Committed: the sound holds what it needs, so there is no request and nothing more to do.
    ASSERT_TRUE(eventually([&] { return isReady(worker) && !worker.status().request; }));
    EXPECT_EQ(worker.preparationsStarted(), 1u);
}

TEST(LiveRegionWorker, FlexOffWithABankHeldIsBypassedWithoutPreparing)
{
    FakeSound sound;
    const auto source = tone(10000);
    auto bank = std::make_shared<PreparedFlexBank>();
    sound.set(source, windowOf(true, false));
    // Both calls come before the worker starts. It then finds a bank held for flex on while the
    // window has flex off; started between them, it could see the request without the bank and cut
    // a region instead.
    sound.holdFlex(bank, windowOf(true, true));
    LiveRegionWorker worker(sound, megabytes64);
    ASSERT_TRUE(eventually([&] { return sound.bypassCount() == 1; }));
    EXPECT_EQ(sound.heldFlex(), nullptr);
    ASSERT_TRUE(eventually([&] { return isReady(worker); }));
    EXPECT_EQ(worker.preparationsStarted(), 0u);
}

TEST(LiveRegionWorker, TheLargestRegionThatFitsIsCutAndOneFrameMoreFailsAtOnce)
{
    // A region of n frames is budgeted at (n - 1) * 16 + 112 bytes.
    constexpr std::size_t budget = 16 * 999 + 112;
    const auto source = tone(4000);
    // The index of the last frame, by which a frame position is divided to get a fraction.
    const float g = 3999.0f;
    {
        FakeSound sound;
        // Position 999.5 rounds down to frame 999, so the region has 1,000 frames and needs 16,096
        // bytes, exactly the budget. Aiming half a frame in keeps float rounding from moving the
        // end to a neighbouring frame.
        sound.set(source, windowOf(true, false, 0.0f, 0.0f, 999.5f / g));
        LiveRegionWorker worker(sound, budget);
        ASSERT_TRUE(eventually([&] { return sound.commitCount() == 1; }));
        EXPECT_EQ(sound.heldRegion()->source.frames(), 1000u);
    }
    {
        FakeSound sound;
        // Frame 1000 is now the last, which makes 1,001 frames and 16,112 bytes, 16 too many. The
        // size is known from the window, so the request fails before a preparation starts.
        sound.set(source, windowOf(true, false, 0.0f, 0.0f, 1000.5f / g));
        LiveRegionWorker worker(sound, budget);
        ASSERT_TRUE(eventually([&] { return worker.status().readiness == RegionReadiness::failed; }));
        EXPECT_EQ(worker.status().failure, SampleRegionFailure::outOfMemory);
        EXPECT_EQ(worker.preparationsStarted(), 0u);
    }
}

TEST(LiveRegionWorker, AFlexRegionThatCanNeverFitFailsInsteadOfWaiting)
{
    // With 64 MiB a flex bank alone fits 85,592 frames; the region it plays beside it must fit too.
    EXPECT_LE(LiveRegionWorker::flexNeed(0, 85591), megabytes64);
    // The arguments are the first and last frame, so 85591 stands for 85,592 frames and this call
    // for one more.
    EXPECT_GT(LiveRegionWorker::flexNeed(0, 85592), megabytes64);
    const auto source = tone(200000);
    // The first size fits as a bank but not together with its region; the second does not fit even
    // as a bank. Neither may wait, because no release of memory could make room.
    for (const std::size_t frames : {std::size_t{85592}, std::size_t{85593}})
    {
        SCOPED_TRACE(frames);
        FakeSound sound;
        sound.set(source, windowOf(true, true, 0.0f, 0.0f, (static_cast<float>(frames) - 0.5f) / 199999.0f));
        LiveRegionWorker worker(sound, megabytes64);
        ASSERT_TRUE(eventually([&] { return worker.status().readiness == RegionReadiness::failed; }));
        EXPECT_EQ(worker.status().failure, SampleRegionFailure::outOfMemory);
        EXPECT_EQ(worker.preparationsStarted(), 1u); // the region was cut, the bank never started
    }
}

TEST(LiveRegionWorker, TheLargestFlexRegionThatFitsIsPreparedAndOneFrameMoreFails)
{
    const auto source = tone(4000);
    constexpr std::size_t frames = 2400;
    // The region is cut once here to learn how many PCM frames it retains. Four bytes for each of
    // them, on top of the bank's need, gives a budget that this size meets with nothing to spare.
    const auto cut = SampleRegionPreparation::prepare(*source, {1, 0, frames - 1});
    const std::size_t budget = LiveRegionWorker::flexNeed(0, frames - 1) +
                               4 * std::get<PreparedSampleRegion>(cut).retainedPcmFrames();
    const auto window = [&](std::size_t n)
    { return windowOf(true, true, 0.0f, 0.0f, (static_cast<float>(n) - 0.5f) / 3999.0f); };
    {
        FakeSound sound;
        sound.set(source, window(frames));
        LiveRegionWorker worker(sound, budget);
        ASSERT_TRUE(eventually([&] { return sound.commitCount() == 1; }));
        EXPECT_EQ(sound.heldFlex()->sources[0].frames(), frames);
    }
    {
        FakeSound sound;
        // With 2,401 frames and the same budget the request must fail, which shows that the budget
        // above is the exact limit.
        sound.set(source, window(frames + 1));
        LiveRegionWorker worker(sound, budget);
        ASSERT_TRUE(eventually([&] { return worker.status().readiness == RegionReadiness::failed; }));
        EXPECT_EQ(worker.status().failure, SampleRegionFailure::outOfMemory);
    }
}

TEST(LiveRegionWorker, ANewEditCancelsTheBankUnderWayAndIsPreparedInstead)
{
    FakeSound sound;
    const auto source = tone(60000);
    sound.set(source, windowOf(true, true, 10.0f));
    LiveRegionWorker worker(sound, megabytes64);
    ASSERT_TRUE(eventually([&] { return worker.preparationsStarted() >= 2; })); // region cut, bank started
    // Gives the bank time to get under way, so that the edit meets it in the middle of its work.
    std::this_thread::sleep_for(100ms);
    sound.edit(windowOf(true, true, 20.0f));
    bool sawFailure = false;
    ASSERT_TRUE(eventually(
        [&]
        {
            // Looked at on each poll, since a cancelled bank reported as a failure could be
            // replaced by the next attempt before the test ends.
            sawFailure = sawFailure || worker.status().readiness == RegionReadiness::failed;
            return sound.commitCount() == 1;
        },
        120s));
    EXPECT_FALSE(sawFailure);
    // The bank that arrives has the new tuning of 20 cents, not the 10 of the cancelled one.
    EXPECT_EQ(sound.heldFlex()->cents, 20.0f);
    EXPECT_EQ(sound.commitCount(), 1); // the cancelled bank was never committed
}

TEST(LiveRegionWorker, DestroyingItDuringABankStopsAndJoinsPromptly)
{
    FakeSound sound;
    sound.set(tone(80000), windowOf(true, true));
    // Held by pointer so that its destruction can be started and timed at a chosen moment.
    auto worker = std::make_unique<LiveRegionWorker>(sound, megabytes64);
    ASSERT_TRUE(eventually([&] { return worker->preparationsStarted() >= 2; }));
    std::this_thread::sleep_for(200ms);
    const auto start = Clock::now();
    worker.reset();
    // The destructor has to wait for the thread, so this bound holds only if the bank stops early
    // instead of being finished.
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_EQ(sound.commitCount(), 0);
}

TEST(LiveRegionWorker, AFailedRequestWaitsForAChangeAndCarriesItsReason)
{
    FakeSound sound;
    auto source = std::make_shared<Source>();
    source->left.assign(2000, 0.1f);
    prepareSource(*source);
    sound.set(source, windowOf(true, true)); // 2,000 frames: shorter than the flex analysis window
    LiveRegionWorker worker(sound, megabytes64);
    ASSERT_TRUE(eventually([&] { return worker.status().readiness == RegionReadiness::failed; }));
    EXPECT_EQ(worker.status().failure, SampleRegionFailure::flexTooShort);
    // The count must not move during the pause, which shows that the worker does not keep retrying
    // a request it has already failed.
    const auto attempts = worker.preparationsStarted();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(worker.preparationsStarted(), attempts);
    EXPECT_EQ(worker.status().readiness, RegionReadiness::failed);

    // Any compared field starts a new attempt: here flex off, which the region alone satisfies.
    sound.edit(windowOf(true, false));
    ASSERT_TRUE(eventually([&] { return sound.commitCount() == 1; }));
}

TEST(LiveRegionWorker, WaitsForMemoryHeldElsewhereAndStartsOnItsRelease)
{
    FakeSound sound;
    const auto first = tone(1000), second = tone(1000);
    sound.set(first, windowOf(true, false));
    // Room for one region of 1,000 frames only.
    LiveRegionWorker worker(sound, LiveRegionWorker::regionNeed(0, 999));
    ASSERT_TRUE(eventually([&] { return sound.commitCount() == 1; }));
    // A second owner keeps the first region's memory in use after the sound has let go of it.
    auto keptElsewhere = sound.heldRegion(); // say, by an older sound still playing
    // Needed before the second source is set: both use the same window, and with the old one still
    // marked as prepared there would be no request.
    sound.drop();
    sound.set(second, windowOf(true, false), 2);
    ASSERT_TRUE(eventually([&] { return worker.status().readiness == RegionReadiness::waitingForMemory; }));
    // The pause shows that waiting lasts while the memory is held and does not turn into a
    // failure.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(worker.status().readiness, RegionReadiness::waitingForMemory);
    keptElsewhere.reset();
    const auto released = Clock::now();
    ASSERT_TRUE(eventually([&] { return sound.commitCount() == 2; }));
    // Nothing tells the worker about the release, neither an edit nor a call, so it has to notice
    // it by itself within this time.
    EXPECT_LT(Clock::now() - released, 500ms);
    EXPECT_EQ(sound.heldRegion()->origin, second.get());
}

TEST(LiveRegionWorker, TheBankARequestReplacesDoesNotCountAgainstIt)
{
    // Room for one bank and its region, not for two banks: a new fine tuning of a flex region this
    // large must still be prepared, since committing it releases the old bank.
    const auto source = tone(4000);
    constexpr std::size_t frames = 2400;
    const auto cut = SampleRegionPreparation::prepare(*source, {1, 0, frames - 1});
    // The same exact budget as in the test of the largest flex region: one bank of 2,400 frames
    // and its region.
    const std::size_t budget = LiveRegionWorker::flexNeed(0, frames - 1) +
                               4 * std::get<PreparedSampleRegion>(cut).retainedPcmFrames();
    const float end = (static_cast<float>(frames) - 0.5f) / 3999.0f;
    FakeSound sound;
    sound.set(source, windowOf(true, true, 0.0f, 0.0f, end));
    LiveRegionWorker worker(sound, budget);
    ASSERT_TRUE(eventually([&] { return sound.commitCount() == 1; }));
    // Read after the first commit, so the comparison at the end counts the second request alone.
    const auto preparations = worker.preparationsStarted();

    // Only the fine tuning changes, so the held region still fits the request and a new bank is
    // all that is missing.
    sound.edit(windowOf(true, true, 30.0f, 0.0f, end));
    ASSERT_TRUE(eventually([&] { return sound.commitCount() == 2; }));
    EXPECT_EQ(sound.heldFlex()->cents, 30.0f);
    EXPECT_EQ(worker.preparationsStarted(), preparations + 1); // the region was reused, only the bank made
}
} // namespace pomwick
