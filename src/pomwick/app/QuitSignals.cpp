/*
 * Records the first quit signal in an atomic and wakes the reader through a non-blocking pipe.
 */
#include "pomwick/app/QuitSignals.h"

#include <atomic>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace pomwick::app
{
namespace
{
std::atomic<int> first{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written in a signal handler");
int pipeEnds[2] = {-1, -1};

void note(int signal)
{
    int none = 0;
    // Succeeds only while the value is 0, so later signals don't replace the first.
    first.compare_exchange_strong(none, signal);
    // write() is safe in a handler; a full pipe already says that a signal came.
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(pipeEnds[1], &byte, 1);
}
} // namespace

void QuitSignals::install()
{
    // Made before the handlers are installed, and kept on a repeated call. If it fails, received()
    // still reports signals.
    if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        pipeEnds[0] = pipeEnds[1] = -1;
    struct sigaction action
    {
    };
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

int QuitSignals::received()
{
    return first.load();
}

int QuitSignals::readable()
{
    return pipeEnds[0];
}
} // namespace pomwick::app
