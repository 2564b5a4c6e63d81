/*
 * Checks that posted jobs run one after another on a separate thread, and what destroying the
 * worker does to jobs that are running or still queued. Each test ends the worker's life itself,
 * by a block or a reset, so that its checks see the state left behind.
 */
#include "pomwick/core/SerialWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;

TEST(SerialWorker, RunsJobsInOrderOnItsOwnThread)
{
    std::vector<int> order;
    std::thread::id ranOn;
    std::promise<void> last;
    {
        pomwick::SerialWorker worker;
        for (int i = 0; i < 5; ++i)
            worker.post([&order, i] { order.push_back(i); });
        worker.post([&] {
            ranOn = std::this_thread::get_id();
            last.set_value();
        });
        // Destruction drops queued jobs, so the test waits here for the job posted last; by then
        // the five before it have run.
        last.get_future().wait();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

// A worker that goes away waits for its running job however long it takes, and never starts the
// jobs queued behind it.
TEST(SerialWorker, GoingAwayWaitsForTheRunningJobAndDropsTheRest)
{
    std::promise<void> started;
    std::atomic<bool> finished{false};
    std::atomic<bool> queuedRan{false};
    auto worker = std::make_unique<pomwick::SerialWorker>();
    worker->post([&] {
        started.set_value();
        std::this_thread::sleep_for(700ms);
        finished.store(true);
    });
    worker->post([&] { queuedRan.store(true); });
    // Without this wait the reset could come before the first job starts, and that job might be
    // dropped too.
    started.get_future().wait();
    worker.reset();
    EXPECT_TRUE(finished.load());
    EXPECT_FALSE(queuedRan.load());
}

TEST(SerialWorker, AnIdleWorkerGoesAwayAtOnce)
{
    const auto before = std::chrono::steady_clock::now();
    {
        pomwick::SerialWorker worker;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
}
} // namespace
