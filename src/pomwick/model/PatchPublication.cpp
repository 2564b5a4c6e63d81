/*
 * Slots move from free through writing, staged, adopted and retired back to free. A writer fills
 * one and places it in the pending word, the audio thread takes it out, and collect empties it
 * once retired. The word keeps the slot in its low byte and the stamp above it, so slot 5 with
 * stamp 3 is 773.
 */
#include "pomwick/model/PatchPublication.h"

namespace pomwick
{
int PatchPublication::stage(const Patch& patch)
{
    for (int i = 0; i < slotCount; ++i)
    {
        auto& s = slots[static_cast<std::size_t>(i)];
        std::int32_t expected = free;
        if (s.state.compare_exchange_strong(expected, writing))
        {
            s.patch = patch;
            s.state.store(staged);
            return i;
        }
    }
    return -1;
}

void PatchPublication::offer(int slot) noexcept
{
    const auto w = epoch.load();
    const auto stamp = AdoptionEpoch::generation(w) + 1;
    const auto previous = pending.exchange(static_cast<std::uint64_t>(slot) | (stamp << 8));
    if (previous != none)
        slots[static_cast<std::size_t>(previous & 0xFF)].state.store(retired);
}

bool PatchPublication::publish(const Patch& patch)
{
    const int slot = stage(patch);
    if (slot < 0)
        return false;
    AdoptionEpoch::Section section(epoch);
    offer(slot);
    return true;
}

void PatchPublication::collect()
{
    for (auto& s : slots)
        if (s.state.load() == retired)
        {
            // Cleared before the state turns free, because from then on a stage call may claim the
            // slot and write to its patch.
            s.patch = Patch{};
            s.state.store(free);
        }
}

int PatchPublication::acquire(ParamSnapshot& current, const ParamSnapshot::RawValues& raw) noexcept
{
    const auto a = epoch.load();
    if (AdoptionEpoch::writers(a) != 0)
        return -1;
    ParamSnapshot fresh;
    fresh.copyFrom(raw);
    const auto pendingWord = pending.load();
    if (epoch.load() != a)
        return -1;
    if (pendingWord == none)
    {
        current = fresh;
        return -1;
    }
    if ((pendingWord >> 8) > AdoptionEpoch::generation(a))
        return -1;
    auto expected = pendingWord;
    // Fails when a newer offer replaced the word after it was read. Returning before current is
    // assigned keeps the old values together with the old patch.
    if (!pending.compare_exchange_strong(expected, none))
        return -1;
    const int slot = static_cast<int>(pendingWord & 0xFF);
    adoptedSlot.store(slot, std::memory_order_relaxed);
    slots[static_cast<std::size_t>(slot)].state.store(adopted);
    current = fresh;
    return slot;
}
} // namespace pomwick
