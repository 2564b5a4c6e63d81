#pragma once

#include "pomwick/model/ModulationParameters.h"
#include "pomwick/model/ParameterTables.h"

#include <cstdint>

namespace pomwick
{
// The modulation settings the Mod page draws, from the 33 rows "modLfo1On" to "modRoute4Depth"
// as `valueOf(sound::Id)` gives them: switches on above 0.5, choices truncated toward zero, rates,
// phases and times as they are, sustain and route depths from percent to 0..1.
template<typename ValueOf>
ModulationParameters modulationControlValues(ValueOf&& valueOf)
{
    using sound::Id;
    const auto at = [](Id first, std::uint64_t offset)
    { return static_cast<Id>(static_cast<std::uint64_t>(first) + offset); };
    const auto on = [&](Id id) { return static_cast<float>(valueOf(id)) > 0.5f; };
    const auto whole = [&](Id id) { return static_cast<std::int32_t>(static_cast<float>(valueOf(id))); };
    const auto real = [&](Id id) { return static_cast<float>(valueOf(id)); };

    ModulationParameters m;
    m.lfo1.division = m.lfo2.division = 3;
    m.modEnv = {5.0f, 300.0f, 0.7f, 180.0f, 1, 2, 2};
    for (int n = 0; n < 2; ++n)
    {
        const Id first = n == 0 ? Id::modLfo1On : Id::modLfo2On;
        auto& lfo = n == 0 ? m.lfo1 : m.lfo2;
        lfo.on = on(first);
        lfo.shape = whole(at(first, 1));
        lfo.mode = whole(at(first, 2));
        lfo.tempo = on(at(first, 3));
        lfo.hz = real(at(first, 4));
        lfo.division = whole(at(first, 5));
        lfo.phase = real(at(first, 6));
        lfo.unipolar = on(at(first, 7));
    }
    m.modEnvOn = on(Id::modEnvOn);
    m.modEnv.attack = real(Id::modEnvAttack);
    m.modEnv.decay = real(Id::modEnvDecay);
    m.modEnv.sustain = real(Id::modEnvSustain) / 100.0f;
    m.modEnv.release = real(Id::modEnvRelease);
    for (std::uint64_t r = 0; r < 4; ++r)
    {
        auto& route = m.routes[r];
        route.source = whole(at(Id::modRoute1Source, 3 * r));
        route.target = whole(at(Id::modRoute1Source, 3 * r + 1));
        route.depth = real(at(Id::modRoute1Source, 3 * r + 2)) / 100.0f;
    }
    return m;
}
} // namespace pomwick
