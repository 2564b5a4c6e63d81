#pragma once

#include "pomwick/model/NoteEvent.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace pomwick
{
// Single-producer, single-consumer ring of interface notes: the message thread queues, the audio
// thread drains at most `capacity` events a block. The counters only grow (and may wrap); the
// event with count c lives in element c mod capacity.
class NoteRing
{
public:
    static constexpr std::uint32_t capacity = 128;

    // Producer: false when the ring is full (the event is dropped).
    bool push(const NoteEvent& event) noexcept
    {
        const auto h = head.load(std::memory_order_relaxed);
        const auto t = tail.load(std::memory_order_acquire);
        if (h - t >= capacity)
            return false;
        events[h % capacity] = event;
        head.store(h + 1, std::memory_order_release);
        return true;
    }

    // Consumer: hands up to `capacity` queued events to `apply` in order.
    template<typename Apply>
    void drain(Apply&& apply) noexcept
    {
        const auto h = head.load(std::memory_order_acquire);
        const auto t = tail.load(std::memory_order_relaxed);
        const auto n = std::min(h - t, capacity);
        for (std::uint32_t i = 0; i < n; ++i)
            apply(events[(t + i) % capacity]);
        tail.store(t + n, std::memory_order_release);
    }

    // Consumer: forgets every queued event.
    void discard() noexcept { tail.store(head.load(std::memory_order_acquire), std::memory_order_release); }

    std::uint32_t size() const noexcept
    {
        return head.load(std::memory_order_acquire) - tail.load(std::memory_order_acquire);
    }

private:
    std::array<NoteEvent, capacity> events{};
    std::atomic<std::uint32_t> head{0};
    std::atomic<std::uint32_t> tail{0};
};
} // namespace pomwick
