#include "pomwick/app/QuitSignals.h"

#include <atomic>
#include <csignal>

namespace pomwick::app
{
namespace
{
std::atomic<int> first{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written in a signal handler");

void note(int signal)
{
    int none = 0;
    first.compare_exchange_strong(none, signal);
}
} // namespace

void QuitSignals::install()
{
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
} // namespace pomwick::app
