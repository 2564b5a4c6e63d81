#pragma once

#include "pomwick/sources/PreparedFlexBank.h"
#include "pomwick/sources/PreparedSampleRegion.h"
#include "pomwick/sources/RegionReadiness.h"
#include "pomwick/sources/RegionRequest.h"
#include "pomwick/sources/RegionRequests.h"
#include "pomwick/sources/SampleRegionFailure.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace pomwick
{
// The thread that keeps the current sound's prepared sample data in step with its window: it cuts the
// selected region, renders the flex bank when flex is on, and hands both back for republication.
// Everything it prepares counts against a budget of retained audio for as long as anyone holds it.
// The audio thread never waits on it: prepared data only reaches audio through a published sound.
class LiveRegionWorker
{
public:
    struct Status
    {
        RegionReadiness readiness = RegionReadiness::preparing;
        SampleRegionFailure failure = SampleRegionFailure::invalidBounds; // meaningful only when failed
        std::optional<RegionRequest> request;                             // what the readiness refers to
    };

    static constexpr std::size_t cacheSize = 33;

    // Starts the thread; throws when it cannot be started.
    LiveRegionWorker(RegionRequests& state, std::size_t budget);
    // Stops the thread at the preparation's next cancellation point and joins it.
    ~LiveRegionWorker();
    LiveRegionWorker(const LiveRegionWorker&) = delete;
    LiveRegionWorker& operator=(const LiveRegionWorker&) = delete;

    // A copy of what readers see, taken under the status mutex.
    Status status() const;
    // Looks for work now rather than at its next look (every 10 ms while there is work, every 50 ms
    // once there has been none for a second), for a caller about to wait on it.
    // Never from the audio thread.
    void nudge();
    // How many region cuts and flex preparations the worker has started.
    std::uint64_t preparationsStarted() const { return preparations.load(); }

    // Bytes a region of frames first..last, and a flex bank of it, are budgeted at.
    static std::size_t regionNeed(std::uint64_t first, std::uint64_t last);
    static std::size_t flexNeed(std::uint64_t first, std::uint64_t last);

private:
    struct Span
    {
        std::uint64_t first = 0, last = 0;
    };

    void run();
    // One look; whether there was work to do (a request neither failed nor already handled).
    bool advance();
    // Prepares what the current request still lacks, then commits; returns early when it must wait,
    // fails or is cancelled.
    void prepareRegion(const RegionRequest& request);
    void prepareFlex(const RegionRequest& request);
    void commit(const RegionRequest& request);
    void report(RegionReadiness readiness, const std::optional<RegionRequest>& request);
    void fail(const RegionRequest& request, SampleRegionFailure failure);
    // Bytes held by everything this worker prepared that is still alive, leaving out the data that
    // `request` replaces once committed.
    std::size_t retained(const RegionRequest& request) const;
    bool requestChanged(const RegionRequest& request) const;
    static std::optional<Span> span(const RegionRequest& request, bool forceRegion);

    RegionRequests& state;
    std::size_t budget;
    std::optional<RegionRequest> current;
    std::shared_ptr<const PreparedSampleRegion> region;
    std::array<std::weak_ptr<const PreparedSampleRegion>, cacheSize> regionCache;
    std::shared_ptr<const PreparedFlexBank> flex;
    std::array<std::weak_ptr<const PreparedFlexBank>, cacheSize> flexCache;
    bool failed = false;
    mutable std::mutex statusMutex;
    Status currentStatus;
    std::atomic<bool> stop{false};
    bool nudged = false; // under wakeMutex
    std::atomic<std::uint64_t> preparations{0};
    std::mutex wakeMutex;
    std::condition_variable wake;
    std::thread thread;
};
} // namespace pomwick
