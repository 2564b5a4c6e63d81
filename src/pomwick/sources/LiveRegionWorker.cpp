/*
 * Keeps prepared data in step with the latest request by polling on one thread. Each look in
 * `advance` reads the request from `state`, adopts any matching data it already carries, prepares
 * the missing region and then the flex bank, and hands both to `commitRegion`. `current`,
 * `region`, `flex` and `failed` belong to the worker thread and take no lock; other threads see
 * progress only through `currentStatus`, under `statusMutex`. The two caches hold weak pointers,
 * so prepared data counts against the budget until its last holder lets go.
 */
#include "pomwick/sources/LiveRegionWorker.h"

#include "pomwick/sources/NativeFlexPreparation.h"
#include "pomwick/sources/SampleRegionPreparation.h"
#include "pomwick/sources/SampleWindow.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace pomwick
{
namespace
{
// Takes the first expired slot; a slot never used counts as expired too. False means that every
// slot still refers to living data. The caller must then drop the item, because `retained` could
// not count it.
template<typename T, std::size_t N>
bool remember(std::array<std::weak_ptr<const T>, N>& cache, const std::shared_ptr<const T>& item)
{
    for (auto& entry : cache)
        if (entry.expired())
        {
            entry = item;
            return true;
        }
    return false;
}

// `prepareFlex` deals with `cancelled` before calling this, so in practice only `outOfBudget`
// reaches the final return.
SampleRegionFailure regionFailureOf(FlexFailure failure)
{
    switch (failure)
    {
    case FlexFailure::invalidInput:
        // The window was valid; what remains is the source: a rate that is not a whole number of at
        // least 8 kHz, or a sample that is not finite somewhere outside the region.
        return SampleRegionFailure::invalidSource;
    case FlexFailure::tooShort:
        return SampleRegionFailure::flexTooShort;
    case FlexFailure::renderFailed:
        return SampleRegionFailure::flexRenderFailed;
    case FlexFailure::outOfBudget:
    case FlexFailure::cancelled:
        break;
    }
    return SampleRegionFailure::outOfMemory;
}
} // namespace

LiveRegionWorker::LiveRegionWorker(RegionRequests& s, std::size_t b) : state(s), budget(b)
{
    // The thread starts in the body, once every member it uses has been constructed.
    thread = std::thread([this] { run(); });
}

LiveRegionWorker::~LiveRegionWorker()
{
    stop.exchange(true);
    {
        // `stop` is set before this lock is taken. A worker that has just found nothing to wake
        // for is therefore already waiting when the notification comes, and does not sleep out its
        // interval.
        std::lock_guard lock(wakeMutex);
        wake.notify_one();
    }
    // The join must come before the resets below, since the worker uses those members without a
    // lock.
    if (thread.joinable())
        thread.join();
    {
        std::lock_guard lock(statusMutex);
        currentStatus.request.reset();
    }
    flex.reset();
    region.reset();
    current.reset();
}

LiveRegionWorker::Status LiveRegionWorker::status() const
{
    std::lock_guard lock(statusMutex);
    return currentStatus;
}

std::size_t LiveRegionWorker::regionNeed(std::uint64_t first, std::uint64_t last)
{
    // `last` is inclusive, so the difference is one less than the frame count. Frames 0..47,999
    // give 47,999 * 16 + 112 = 768,096 bytes.
    return static_cast<std::size_t>(last - first) * 16 + 112;
}

std::size_t LiveRegionWorker::flexNeed(std::uint64_t first, std::uint64_t last)
{
    return static_cast<std::size_t>(last - first) * NativeFlexPreparation::bytesPerFrame + 5488;
}

void LiveRegionWorker::run()
{
    // Looks without work in a row: after a second of them the worker looks less often, so that a
    // sound left alone does not wake it a hundred times a second.
    int quiet = 0;
    while (!stop.load())
    {
        quiet = advance() ? 0 : std::min(quiet + 1, 100);
        const auto interval = std::chrono::milliseconds(quiet < 100 ? 10 : 50);
        std::unique_lock lock(wakeMutex);
        // A nudge that arrives while `advance` is running leaves `nudged` set, so this wait
        // returns at once and the nudge is not lost.
        wake.wait_for(lock, interval, [this] { return stop.load() || nudged; });
        nudged = false;
    }
}

void LiveRegionWorker::nudge()
{
    {
        std::lock_guard lock(wakeMutex);
        nudged = true;
    }
    wake.notify_one();
}

// The inclusive frame range of the request's window, or nothing without a source or when the
// window cannot be configured. The region cut passes `forceRegion` as true; the flex bank passes
// false and follows the request's own `sampleRegion` setting, so the two ranges may differ.
std::optional<LiveRegionWorker::Span> LiveRegionWorker::span(const RegionRequest& r, bool forceRegion)
{
    if (r.source == nullptr)
        return std::nullopt;
    SampleParameters p = r.window;
    if (forceRegion)
        p.sampleRegion = true;
    SampleWindow w;
    if (!w.configure(p, r.source->frames(), r.source->sampleRate, 48))
        return std::nullopt;
    const auto first = static_cast<std::uint64_t>(w.first);
    // A window starting at 1,000 with length 500 ends at frame 1,499.
    return Span{first, static_cast<std::uint64_t>(w.first + w.length - 1.0)};
}

void LiveRegionWorker::report(RegionReadiness readiness, const std::optional<RegionRequest>& request)
{
    std::lock_guard lock(statusMutex);
    currentStatus.readiness = readiness;
    currentStatus.request = request;
}

void LiveRegionWorker::fail(const RegionRequest& request, SampleRegionFailure failure)
{
    // Stops `advance` from trying the same work again; only a request for different work clears
    // it.
    failed = true;
    std::lock_guard lock(statusMutex);
    currentStatus.readiness = RegionReadiness::failed;
    currentStatus.request = request;
    currentStatus.failure = failure;
}

std::size_t LiveRegionWorker::retained(const RegionRequest& request) const
{
    // What the request's sound holds now is replaced by what is prepared for it; counting it too
    // would keep a large flex region waiting for memory that only its own commit can release.
    const auto* replacedRegion = request.preparedRegion != region ? request.preparedRegion.get() : nullptr;
    // A bank or region that the worker has adopted as its own is kept rather than replaced, so it
    // still counts.
    const auto* replacedBank = request.flexBank != flex ? request.flexBank.get() : nullptr;
    std::size_t bytes = 0;
    for (const auto& entry : regionCache)
        if (const auto held = entry.lock(); held != nullptr && held.get() != replacedRegion)
            bytes += 4 * held->retainedPcmFrames();
    for (const auto& entry : flexCache)
        if (const auto held = entry.lock(); held != nullptr && held.get() != replacedBank)
            bytes += held->bytes;
    return bytes;
}

// The cancel predicate for a flex preparation: true when the worker is stopping, or when the
// request has gone or now asks for different work.
bool LiveRegionWorker::requestChanged(const RegionRequest& request) const
{
    if (stop.load())
        return true;
    const auto now = state.regionRequest();
    return !now.has_value() || !now->sameWork(request);
}

bool LiveRegionWorker::advance()
{
    state.collect();
    auto request = state.regionRequest();

    if (!request)
    {
        // With nothing requested, the worker gives up its own references so that they do not keep
        // the data alive.
        current.reset();
        region.reset();
        flex.reset();
        report(RegionReadiness::ready, std::nullopt);
        return false;
    }

    // Flex was switched off while the sound still holds a bank, so nothing needs preparing. If
    // `bypassFlex` answers false, the state here stays as it was and the next look tries again
    // with a fresh request.
    if (!request->window.sampleFlex && request->flexBank != nullptr)
    {
        if (state.bypassFlex(*request))
        {
            current.reset();
            region.reset();
            flex.reset();
            report(RegionReadiness::ready, request);
        }
        return true;
    }

    if (!current || !current->sameWork(*request))
    {
        current = request;
        region.reset();
        flex.reset();
        failed = false;
        // Data the request already carries is adopted only if it came from the same source,
        // generation and bounds; otherwise it is prepared anew.
        if (const auto s = span(*request, true);
            s && request->preparedRegion != nullptr &&
            request->preparedRegion->origin == request->source.get() &&
            request->preparedRegion->key == SampleRegionKey{request->generation, s->first, s->last})
            region = request->preparedRegion;
        if (request->window.sampleFlex && request->flexBank != nullptr)
        {
            const auto& bank = *request->flexBank;
            // Must be worked out exactly as in `prepareFlex`, or a finished bank would never match
            // and would be rendered again.
            const float cents = request->window.sampleRegion ? request->window.sampleFine : 0.0f;
            if (const auto s = span(*request, false);
                s && bank.origin == request->source.get() && bank.cents == cents &&
                bank.key == SampleRegionKey{request->generation, s->first, s->last})
                flex = request->flexBank;
        }
    }

    if (failed)
        return false;
    // `prepareRegion` goes on to the later stages itself. The other branches serve looks that
    // start with a region in hand, whether adopted or kept from a look that had to wait or whose
    // commit was refused.
    if (region == nullptr)
        prepareRegion(*request);
    else if (request->window.sampleFlex && flex == nullptr)
        prepareFlex(*request);
    else if (!stop.load())
        commit(*request);
    return true;
}

void LiveRegionWorker::prepareRegion(const RegionRequest& request)
{
    const auto s = span(request, true);
    if (!s)
        return fail(request, SampleRegionFailure::invalidBounds);
    const std::size_t need = regionNeed(s->first, s->last);
    // A region larger than the whole budget would wait for ever: it fails at once.
    if (need > budget)
        return fail(request, SampleRegionFailure::outOfMemory);
    // `need` is at most `budget` here, so the subtraction cannot wrap. With a budget of 1,000, a
    // need of 400 and 700 held, the request waits; it goes ahead once no more than 600 is held.
    // Waiting is not a failure, so each later look tests again.
    if (retained(request) > budget - need)
        return report(RegionReadiness::waitingForMemory, request);

    report(RegionReadiness::preparing, request);
    ++preparations;
    auto result = SampleRegionPreparation::prepare(*request.source, {request.generation, s->first, s->last});
    if (const auto* failure = std::get_if<SampleRegionFailure>(&result))
        return fail(request, *failure);
    try
    {
        region =
            std::make_shared<const PreparedSampleRegion>(std::move(std::get<PreparedSampleRegion>(result)));
    }
    catch (const std::bad_alloc&)
    {
        return fail(request, SampleRegionFailure::outOfMemory);
    }
    // Without a slot the region would escape the budget, so it is given up.
    if (!remember(regionCache, region))
    {
        region.reset();
        return fail(request, SampleRegionFailure::outOfMemory);
    }

    if (request.window.sampleFlex && flex == nullptr)
        prepareFlex(request);
    else if (!stop.load())
        commit(request);
}

void LiveRegionWorker::prepareFlex(const RegionRequest& request)
{
    const auto s = span(request, false);
    if (!s)
        return fail(request, SampleRegionFailure::invalidBounds);
    const std::size_t need = flexNeed(s->first, s->last);
    // The region the bank plays with stays held beside it: together they must fit, or they never will.
    const std::size_t regionBytes = region != nullptr ? 4 * region->retainedPcmFrames() : 0;
    if (need > budget || regionBytes > budget - need)
        return fail(request, SampleRegionFailure::outOfMemory);
    // Unlike the check above, this one can change with time, as other holders release what they
    // keep.
    const std::size_t held = retained(request);
    if (held > budget - need)
        return report(RegionReadiness::waitingForMemory, request);

    report(RegionReadiness::preparing, request);
    ++preparations;
    const float cents = request.window.sampleRegion ? request.window.sampleFine : 0.0f;
    // The preparation gets only what is left of the budget, because it measures the real size of
    // its renders against that limit.
    auto result = NativeFlexPreparation::prepare(
        *request.source, {request.generation, s->first, s->last}, budget - held,
        [&] { return requestChanged(request); }, cents);
    if (const auto* failure = std::get_if<FlexFailure>(&result))
    {
        if (*failure == FlexFailure::cancelled)
        {
            // Forgetting `current` makes the next look treat whatever request it finds as new
            // work. No failure is recorded, since the request was only overtaken.
            current.reset();
            return;
        }
        return fail(request, regionFailureOf(*failure));
    }
    try
    {
        flex = std::make_shared<const PreparedFlexBank>(std::move(std::get<PreparedFlexBank>(result)));
    }
    catch (const std::bad_alloc&)
    {
        return fail(request, SampleRegionFailure::outOfMemory);
    }
    if (!remember(flexCache, flex))
    {
        flex.reset();
        return fail(request, SampleRegionFailure::outOfMemory);
    }
    if (!stop.load())
        commit(request);
}

void LiveRegionWorker::commit(const RegionRequest& request)
{
    // If the commit is refused, `region` and `flex` are kept, so a next look at the same work can
    // offer them again without preparing anything.
    const bool committed = state.commitRegion(request, region, request.window.sampleFlex ? flex : nullptr);
    report(committed ? RegionReadiness::ready : RegionReadiness::preparing, request);
}
} // namespace pomwick
