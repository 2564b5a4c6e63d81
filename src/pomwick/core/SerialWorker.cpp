/*
 * Runs posted jobs one at a time on its own thread, with one mutex guarding both the queue and the
 * stop flag.
 */
#include "pomwick/core/SerialWorker.h"

#include <utility>

namespace pomwick
{
SerialWorker::SerialWorker() : thread([this] { run(); })
{
}

SerialWorker::~SerialWorker()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
        jobs.clear();
    }
    wake.notify_one();
    thread.join();
}

void SerialWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

void SerialWorker::run()
{
    for (;;)
    {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex);
            // The condition is tested under the lock, so a job posted before the wait began is
            // still seen.
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping)
                return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // Runs with the lock released, so a job may itself call post.
        job();
    }
}
} // namespace pomwick
