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
