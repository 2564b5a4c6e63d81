#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pomwick
{
// One background thread that runs posted jobs in order. Destroying it drops the jobs that have not
// started and waits, however long it takes, for the one that runs: a thread is never killed
// (JUCE's pool gives an idle thread half a second to wake on a loaded machine, then cancels it,
// which ends the process).
class SerialWorker
{
public:
    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // May throw std::bad_alloc, leaving the queue as it was.
    void post(std::function<void()> job);

private:
    void run();

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::thread thread;
};
} // namespace pomwick
