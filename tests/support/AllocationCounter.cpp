/*
 * Counts heap use by standing in for the C and C++ allocation functions and passing each request
 * on to glibc's own allocator. The replacements first go through noteAllocation() or noteFree(),
 * which touch the thread's counters only while its `counting` flag is set. Opening an
 * AllocationCounter zeroes the counters and sets the flag; closing it puts the earlier flag back.
 * The counters belong to the thread and not to the object, so read them before the same thread
 * opens another scope.
 */
#include "pomwick_test/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local std::uint64_t allocationCount = 0;
thread_local std::uint64_t freeCount = 0;

// Runs before the request is made, so a request that then fails is counted too.
inline void noteAllocation() noexcept
{
    if (counting)
        ++allocationCount;
}

// Freeing null releases nothing, so it is not counted.
inline void noteFree(void* p) noexcept
{
    if (counting && p != nullptr)
        ++freeCount;
}
} // namespace

namespace pomwick::test
{
AllocationCounter::AllocationCounter() : wasActive(counting)
{
    allocationCount = 0;
    freeCount = 0;
    counting = true;
}

// In a nested scope wasActive is true, so closing it leaves the thread counting for the outer
// scope; closing the outermost one stops the counting.
AllocationCounter::~AllocationCounter()
{
    counting = wasActive;
}

std::uint64_t AllocationCounter::allocations() const
{
    return allocationCount;
}
std::uint64_t AllocationCounter::frees() const
{
    return freeCount;
}

bool AllocationCounter::available()
{
#if POMWICK_NO_ALLOCATION_HOOKS
    return false;
#else
    return true;
#endif
}
} // namespace pomwick::test

#if !POMWICK_NO_ALLOCATION_HOOKS
extern "C"
{
    // The hooks must call these entry points: malloc() and free() are now the hooks themselves,
    // and calling them here would recurse without end.
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void __libc_free(void*);

    void* malloc(std::size_t size)
    {
        noteAllocation();
        return __libc_malloc(size);
    }

    void* calloc(std::size_t n, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc(n, size);
    }

    void* realloc(void* p, std::size_t size)
    {
        // Counts as one allocation and no free, whether the block grows, shrinks or moves.
        noteAllocation();
        return __libc_realloc(p, size);
    }

    void free(void* p)
    {
        noteFree(p);
        __libc_free(p);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }

    void* memalign(std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** out, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        void* p = __libc_memalign(alignment, size);
        // Failure is reported by the return value, and `out` is written only on success.
        if (p == nullptr)
            return 12; // ENOMEM
        *out = p;
        return 0;
    }
}

namespace
{
// Goes straight to __libc_malloc, past the malloc() hook, so that one `new` counts once and not
// twice.
void* allocateOrThrow(std::size_t size)
{
    noteAllocation();
    // A zero-byte `new` must still give a non-null pointer, so it asks for one byte.
    if (void* p = __libc_malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (void* p = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Takes plain and aligned blocks alike, since __libc_free accepts both; the delete operators below
// can therefore ignore the size and alignment they are given.
void release(void* p) noexcept
{
    noteFree(p);
    __libc_free(p);
}
} // namespace

void* operator new(std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, std::align_val_t a)
{
    return allocateAlignedOrThrow(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return allocateAlignedOrThrow(size, a);
}
// The nothrow forms report failure by returning null, so they call the allocator directly instead
// of using allocateOrThrow().
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
#endif
