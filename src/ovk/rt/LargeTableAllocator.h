#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace ovk::rt
{
// Allocator for large tables built once and then only read (wavetable banks, mip levels). A block of
// 2 MiB or more is aligned to 2 MiB and offered to the kernel for huge pages: filling a table of many
// megabytes then takes a few page faults instead of thousands, which is most of what building such
// a table costs on a fresh process. Smaller blocks come from the ordinary heap. The contents are
// exactly as with std::allocator.
template<typename T>
struct LargeTableAllocator
{
    using value_type = T;
    static constexpr std::size_t hugePage = std::size_t{2} << 20;

    LargeTableAllocator() = default;
    template<typename U>
    LargeTableAllocator(const LargeTableAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < hugePage)
            return static_cast<T*>(::operator new(bytes));
        const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
        void* block = std::aligned_alloc(hugePage, rounded);
        if (block == nullptr)
            throw std::bad_alloc();
        // Only advice: where huge pages are off, the block is used as it is.
        ::madvise(block, rounded, MADV_HUGEPAGE);
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t count) noexcept
    {
        if (count * sizeof(T) < hugePage)
            ::operator delete(block);
        else
            std::free(block);
    }

    template<typename U>
    bool operator==(const LargeTableAllocator<U>&) const noexcept
    {
        return true;
    }
};
} // namespace ovk::rt
