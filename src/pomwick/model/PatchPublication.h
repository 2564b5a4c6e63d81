#pragma once

#include "pomwick/model/AdoptionEpoch.h"
#include "pomwick/model/ParamSnapshot.h"
#include "pomwick/model/Patch.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace pomwick
{
// The hand-off of whole sounds to the audio thread: 32 preallocated slots that hold published
// patches and a pending word through which the newest staged slot is offered. Publishing copies
// into a free slot; adopting only swaps a word; retired patches are freed off the audio thread by
// `collect`, so the audio thread never allocates or frees.
class PatchPublication
{
public:
    static constexpr int slotCount = 32;
    static constexpr std::uint64_t none = ~std::uint64_t{0};

    enum SlotState : std::int32_t
    {
        free = 0,
        writing = 1,
        staged = 2,
        adopted = 3,
        retired = 4
    };

    struct Slot
    {
        std::atomic<std::int32_t> state{free};
        Patch patch;
    };

    PatchPublication() = default;
    PatchPublication(const PatchPublication&) = delete;
    PatchPublication& operator=(const PatchPublication&) = delete;

    // Claims a free slot and copies the patch into it; -1 when no slot is free.
    int stage(const Patch& patch);
    // Stages and offers the patch inside a writer section; false when no slot was free.
    bool publish(const Patch& patch);
    // Offers a staged slot with the stamp of the generation this writer section ends at; a slot it
    // displaces from `pending` was never adopted and is retired. Call inside a writer section.
    void offer(int slot) noexcept;
    // Frees every retired slot. Runs off the audio thread.
    void collect();

    // Audio thread, at the start of a block: refreshes `current` from the raw values when no writer
    // is inside and none entered or left during the copy, and adopts the pending slot only together
    // with such a fresh snapshot whose generation its stamp does not exceed. Returns the adopted
    // slot, or -1 (the previous snapshot and patch then stay in use for this block).
    int acquire(ParamSnapshot& current, const ParamSnapshot::RawValues& raw) noexcept;
    // Audio thread: marks adopted slots whose patch nobody uses as retired.
    template<typename InUse>
    void retireUnused(InUse&& inUse) noexcept
    {
        for (auto& s : slots)
            if (s.state.load() == adopted && !inUse(&s.patch))
                s.state.store(retired);
    }

    const Patch* adoptedPatch() const noexcept
    {
        const int a = adoptedSlot.load(std::memory_order_relaxed);
        return a >= 0 ? &slots[static_cast<std::size_t>(a)].patch : nullptr;
    }

    AdoptionEpoch epoch;
    std::array<Slot, slotCount> slots;
    std::atomic<std::uint64_t> pending{none};
    // Written by the audio thread only; atomic because prepareToPlay and the tests read it.
    std::atomic<std::int32_t> adoptedSlot{-1};
};
} // namespace pomwick
