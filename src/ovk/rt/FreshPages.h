#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <vector>

namespace ovk::rt
{
// Has the kernel map in, in one call, every whole page of a block that was just allocated and is about
// to be written: where each first touch of a page traps into the kernel (a virtual machine's), the one
// call costs about half what the faults would. Only advice: where the kernel does not know the call,
// the pages come in on first touch as before. Never on the audio thread (it is a system call).
inline void mapIn(void* block, std::size_t bytes) noexcept
{
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t page = 4096;
    const auto begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    static_cast<void>(block);
    static_cast<void>(bytes);
#endif
}

// Has the kernel map in every page of constant data that the program carries (read from its file
// when first touched), in one call, so that no later read waits for a page, on the audio thread least
// of all. Where the kernel does not know the call, reads one value of every page instead (several
// times slower on this kind of machine, still far from summing the data). Not on the audio thread.
inline void mapInForReading(const void* block, std::size_t bytes) noexcept
{
    constexpr std::uintptr_t page = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(block) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(block) + bytes;
#ifdef MADV_POPULATE_READ
    if (end > begin && ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_READ) == 0)
        return;
#endif
    unsigned char seen = 0;
    for (auto at = reinterpret_cast<std::uintptr_t>(block); at < end; at = (at + page) & ~(page - 1))
        seen ^= *reinterpret_cast<const volatile unsigned char*>(at);
    static_cast<void>(seen);
}

// `values` made `count` zeros long, the pages of its new storage mapped in first (mapIn).
template<typename T, typename Allocator>
void assignZeros(std::vector<T, Allocator>& values, std::size_t count)
{
    if (values.capacity() < count)
    {
        std::vector<T, Allocator> fresh;
        fresh.reserve(count);
        mapIn(fresh.data(), count * sizeof(T));
        values.swap(fresh);
    }
    values.assign(count, T{});
}
} // namespace ovk::rt
