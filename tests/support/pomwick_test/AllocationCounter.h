#pragma once

#include <cstdint>

namespace pomwick::test
{
// Counts heap allocations and frees made by the current thread while a scope is open.
// The global operator new/delete family and the malloc family are replaced in every test binary;
// they count only on a thread that has an open scope, so other threads are never disturbed.
// Under a sanitizer the hooks are compiled out and `available()` is false.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::uint64_t allocations() const;
    std::uint64_t frees() const;

    static bool available();

private:
    bool wasActive = false;
};
} // namespace pomwick::test
