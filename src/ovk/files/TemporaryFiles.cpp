/*
 * Keeps paths in a fixed table whose slots are claimed by compare-and-exchange, without locks or
 * allocation. The number `add` returns is what `remove` takes to free the slot; freeing it does
 * not delete the file.
 */
#include "ovk/files/TemporaryFiles.h"

#include <array>
#include <atomic>
#include <cstring>

#include <unistd.h>

namespace ovk::files
{
namespace
{
// A slot is free (0), being filled or emptied (1), or names a file (2).
struct Slot
{
    std::atomic<int> state{0};
    char path[TemporaryFiles::longestPath]{};
};

std::array<Slot, TemporaryFiles::slots> table;
} // namespace

int TemporaryFiles::add(const char* path) noexcept
{
    const auto length = std::strlen(path);
    // The closing zero needs a place too, so the longest path listed has 4095 bytes.
    if (length >= longestPath)
        return -1;
    for (std::size_t i = 0; i < table.size(); ++i)
    {
        int expected = 0;
        if (!table[i].state.compare_exchange_strong(expected, 1))
            continue;
        std::memcpy(table[i].path, path, length + 1);
        // Set only after the copy, so `removeAll` never unlinks a half-written path.
        table[i].state.store(2);
        return static_cast<int>(i);
    }
    return -1;
}

void TemporaryFiles::remove(int slot) noexcept
{
    // Lets a caller pass on the -1 of a failed `add`.
    if (slot < 0 || static_cast<std::size_t>(slot) >= table.size())
        return;
    table[static_cast<std::size_t>(slot)].state.store(0);
}

void TemporaryFiles::removeAll() noexcept
{
    static_assert(std::atomic<int>::is_always_lock_free);
    for (auto& slot : table)
        if (slot.state.load() == 2)
            ::unlink(slot.path);
}
} // namespace ovk::files
