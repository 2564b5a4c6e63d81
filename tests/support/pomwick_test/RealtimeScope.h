#pragma once

namespace pomwick::test
{
// Marks the current thread as real-time for clang's RealtimeSanitizer while it lives (when the
// sanitizer runtime is linked into the test binary; otherwise it does nothing). Any allocation,
// free, lock or blocking call made inside the scope then fails the test with a stack trace.
class RealtimeScope
{
public:
    RealtimeScope();
    ~RealtimeScope();
    RealtimeScope(const RealtimeScope&) = delete;
    RealtimeScope& operator=(const RealtimeScope&) = delete;

    static bool sanitizerLinked();
};
} // namespace pomwick::test
