#include "pomwick/model/ParamSnapshot.h"

#include "pomwick/model/ValueRule.h"

namespace pomwick
{
void ParamSnapshot::copyFrom(const RawValues& raw) noexcept
{
    std::size_t n = 0;
    for (auto& value : controls)
        value = raw[n++]->load(std::memory_order_relaxed);
    for (auto& value : sound)
        value = raw[n++]->load(std::memory_order_relaxed);
    masterTrim = sound::legalValue(session::masterTrim, raw[n]->load(std::memory_order_relaxed));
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
