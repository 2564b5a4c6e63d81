#include "pomwick/model/ParamSnapshot.h"

#include "pomwick/model/ValueRule.h"

namespace pomwick
{
void ParamSnapshot::copyFrom(const RawValues& raw) noexcept
{
    // Both readers (the publication's adoption and the processor's snapshot) re-check the epoch
    // after this copy; acquire loads keep every load before that re-check, so a copy torn by a
    // writer cannot pass it. (They cost nothing more than relaxed loads on x86.)
    constexpr auto order = std::memory_order_acquire;
    std::size_t n = 0;
    for (auto& value : controls)
        value = raw[n++]->load(order);
    for (auto& value : sound)
        value = raw[n++]->load(order);
    masterTrim = sound::legalValue(session::masterTrim, raw[n]->load(order));
}

ParamSnapshot ParamSnapshot::defaults() noexcept
{
    ParamSnapshot snapshot;
    snapshot.controls = control::defaults;
    snapshot.sound = sound::defaults;
    snapshot.masterTrim = session::masterTrim.defaultValue;
    return snapshot;
}
} // namespace pomwick
