#pragma once

#include <atomic>
#include <cstdint>

namespace pomwick
{
// The seeds of randomised sounds: a Weyl sequence (steps of the golden ratio's 64-bit fraction) that
// starts somewhere different on every run. Safe to call from any thread.
class SeedSequence
{
public:
    std::uint64_t next();

private:
    std::atomic<std::uint64_t> word{0};
};
} // namespace pomwick
