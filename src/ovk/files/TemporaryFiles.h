#pragma once

#include <cstddef>

namespace ovk::files
{
// The temporary files the atomic writers of this process have open, so that a signal handler can
// remove them before the process ends: `removeAll` is async-signal-safe (it reads fixed slots and
// calls unlink only). A path that does not fit a slot, or a writer beyond the slots, is simply not
// listed; a killed process (SIGKILL) leaves its temporary files behind.
struct TemporaryFiles
{
    static constexpr std::size_t slots = 16;
    static constexpr std::size_t longestPath = 4096;

    // The slot the path was listed in, or -1.
    static int add(const char* path) noexcept;
    static void remove(int slot) noexcept;
    static void removeAll() noexcept;
};
} // namespace ovk::files
