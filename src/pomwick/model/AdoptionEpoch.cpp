/*
 * Keeps the writer count and generation in one atomic word, changed by compare-and-swap loops,
 * beside a thread-local table of the epochs each thread is inside. enter and exit update the table
 * first and then the word. heldByCurrentThread answers from the table where it can.
 */
#include "pomwick/model/AdoptionEpoch.h"

#include <array>

namespace pomwick
{
namespace
{
constexpr int heldRecords = 8;
}

AdoptionEpoch::Held* AdoptionEpoch::held() noexcept
{
    thread_local std::array<Held, heldRecords> table{};
    return table.data();
}

std::int32_t& AdoptionEpoch::overflow() noexcept
{
    thread_local std::int32_t count = 0;
    return count;
}

void AdoptionEpoch::noteEntered() const noexcept
{
    Held* table = held();
    for (int i = 0; i < heldRecords; ++i)
        if (table[i].count > 0 && table[i].epoch == this)
        {
            ++table[i].count;
            return;
        }
    for (int i = 0; i < heldRecords; ++i)
        if (table[i].count == 0)
        {
            table[i] = {this, 1};
            return;
        }
    // With all eight records in use, the entry is only counted, without its epoch.
    ++overflow();
}

void AdoptionEpoch::noteExited() const noexcept
{
    Held* table = held();
    for (int i = 0; i < heldRecords; ++i)
        if (table[i].count > 0 && table[i].epoch == this)
        {
            --table[i].count;
            return;
        }
    if (overflow() > 0)
        --overflow();
}

void AdoptionEpoch::enter() noexcept
{
    noteEntered();
    auto old = word.load();
    for (;;)
    {
        const auto next = old + 1 + (writers(old) == 0 ? generationStep : 0);
        if (word.compare_exchange_weak(old, next))
            return;
    }
}

std::uint64_t AdoptionEpoch::exit() noexcept
{
    noteExited();
    auto old = word.load();
    for (;;)
    {
        // From 0, two enters give 0x10001 and 0x10002; the exits give 0x10001, then 0x20000.
        const auto next = writers(old) == 1 ? (old & ~writerMask) + generationStep : old - 1;
        if (word.compare_exchange_weak(old, next))
            return old;
    }
}

bool AdoptionEpoch::heldByCurrentThread() const noexcept
{
    const Held* table = held();
    for (int i = 0; i < heldRecords; ++i)
        if (table[i].count > 0 && table[i].epoch == this)
            return true;
    // An overflowed entry could belong to any epoch, so one with writers inside is assumed held.
    return overflow() > 0 && writers(word.load()) > 0;
}
} // namespace pomwick
