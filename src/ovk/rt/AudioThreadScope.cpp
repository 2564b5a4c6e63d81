/*
 * Keeps a fixed table of atomic slots, each pairing a thread with a nesting depth, to tell whether
 * the caller is inside a scope. The constructor claims or re-enters a slot and the destructor
 * frees it once its depth is back at zero. When the table is full, a shared counter makes every
 * thread count as an audio thread.
 */
#include "ovk/rt/AudioThreadScope.h"

#include <array>
#include <atomic>
#include <pthread.h>

namespace ovk::rt
{
namespace
{
constexpr int slotCount = 64;

struct Slot
{
    std::atomic<std::uintptr_t> thread{0};
    std::atomic<std::int32_t> depth{0};
};

std::array<Slot, slotCount> gAudioThreadSlots;
std::atomic<std::int32_t> gAudioThreadSlotOverflowDepth{0};

std::uintptr_t currentThread() noexcept
{
    return static_cast<std::uintptr_t>(pthread_self());
}

bool claim(Slot& s, std::uintptr_t t) noexcept
{
    // Zero marks a free slot, and only one thread can win the swap away from it.
    std::uintptr_t expected = 0;
    return s.thread.load() == t || s.thread.compare_exchange_strong(expected, t);
}
} // namespace

AudioThreadScope::AudioThreadScope() noexcept
{
    const auto t = currentThread();
    for (std::uintptr_t k = 0; k < slotCount / 2; ++k)
    {
        // Steps of two plus the neighbour visit all 64 slots: a start of 5 tries 5, 6, then 7, 8,
        // and wraps to end with 3, 4.
        const auto i = static_cast<int>((t + 2 * k) % slotCount);
        for (int candidate : {i, (i + 1) % slotCount})
        {
            auto& s = gAudioThreadSlots[static_cast<std::size_t>(candidate)];
            if (claim(s, t))
            {
                s.depth.fetch_add(1);
                slot = candidate;
                return;
            }
        }
    }
    gAudioThreadSlotOverflowDepth.fetch_add(1);
    overflowed = true;
}

AudioThreadScope::~AudioThreadScope()
{
    if (overflowed)
    {
        gAudioThreadSlotOverflowDepth.fetch_sub(1);
        return;
    }
    if (slot < 0)
        return;
    auto& s = gAudioThreadSlots[static_cast<std::size_t>(slot)];
    if (s.depth.fetch_sub(1) == 1)
        s.thread.store(0);
}

bool AudioThreadScope::isAudioThread() noexcept
{
    if (gAudioThreadSlotOverflowDepth.load() != 0)
        return true;
    const auto t = currentThread();
    for (const auto& s : gAudioThreadSlots)
        if (s.thread.load() == t)
            return s.depth.load() != 0;
    return false;
}

void ensureOverridesLinked() noexcept {}
} // namespace ovk::rt
