/*
 * Tells the sanitizer's runtime when the thread enters and leaves real-time work; without
 * POMWICK_RTSAN both calls vanish and sanitizerLinked() returns false.
 */
#include "pomwick_test/RealtimeScope.h"

#if POMWICK_RTSAN
extern "C" void __rtsan_realtime_enter();
extern "C" void __rtsan_realtime_exit();
#endif

namespace pomwick::test
{
RealtimeScope::RealtimeScope()
{
#if POMWICK_RTSAN
    __rtsan_realtime_enter();
#endif
}

RealtimeScope::~RealtimeScope()
{
#if POMWICK_RTSAN
    __rtsan_realtime_exit();
#endif
}

bool RealtimeScope::sanitizerLinked()
{
#if POMWICK_RTSAN
    return true;
#else
    return false;
#endif
}
} // namespace pomwick::test
