#pragma once

#include "pomwick/model/ParameterTables.h"
#include "pomwick/fx/Instance.h"

#include <array>

namespace pomwick::fx
{

// A module kind that may have a second instance: its two instances, their lifecycle parameters and
// the edit that adds one.
struct Family
{
    Module module{};
    Instance first{};
    Instance second{};
    sound::Id present{};
    sound::Id secondPresent{};
    sound::Id generation{};
    sound::Id secondGeneration{};
    InstanceAction action{};
    const char* name = "";

    constexpr sound::Id presentOf(Instance instance) const noexcept
    {
        return instance == first ? present : secondPresent;
    }
    constexpr sound::Id generationOf(Instance instance) const noexcept
    {
        return instance == first ? generation : secondGeneration;
    }
};

inline constexpr std::array<Family, 5> families{{
    {Module::delay, Instance::delay, Instance::delay2, sound::Id::fxDelayPresent, sound::Id::fxDelay2Present,
     sound::Id::fxDelayGeneration, sound::Id::fxDelay2Generation, InstanceAction::addDelay, "delay"},
    {Module::bitcrush, Instance::bitcrush, Instance::bitcrush2, sound::Id::fxCrushPresent,
     sound::Id::fxCrush2Present, sound::Id::fxCrushGeneration, sound::Id::fxCrush2Generation,
     InstanceAction::addBitcrush, "bitcrush"},
    {Module::flanger, Instance::flanger, Instance::flanger2, sound::Id::fxFlangePresent,
     sound::Id::fxFlange2Present, sound::Id::fxFlangeGeneration, sound::Id::fxFlange2Generation,
     InstanceAction::addFlanger, "flanger"},
    {Module::phaser, Instance::phaser, Instance::phaser2, sound::Id::fxPhasePresent,
     sound::Id::fxPhase2Present, sound::Id::fxPhaseGeneration, sound::Id::fxPhase2Generation,
     InstanceAction::addPhaser, "phaser"},
    {Module::saturation, Instance::saturation, Instance::saturation2, sound::Id::fxSatPresent,
     sound::Id::fxSat2Present, sound::Id::fxSatGeneration, sound::Id::fxSat2Generation,
     InstanceAction::addSaturation, "saturation"},
}};

// The family of a module kind; nullptr for Character / Space, the compressor and the limiter.
constexpr const Family* familyOf(Module kind) noexcept
{
    for (const auto& family : families)
        if (family.module == kind)
            return &family;
    return nullptr;
}

// The family an instance belongs to; nullptr for Character / Space and the compressor.
constexpr const Family* familyOf(Instance instance) noexcept
{
    for (const auto& family : families)
        if (family.first == instance || family.second == instance)
            return &family;
    return nullptr;
}

} // namespace pomwick::fx
