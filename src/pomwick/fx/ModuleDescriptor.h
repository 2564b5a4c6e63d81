/*
 * Builds constant tables that describe effect cards: which module a card belongs to, its title,
 * the parameter that switches it on, and its labelled controls with units. Small builder functions
 * all go through card(), so modules of the same kind share one control layout and differ only in
 * title and parameter ids. The eleven instance cards sit in one array ordered by instance number,
 * with the compressor and limiter as separate constants. modules and extras are views into that
 * array, and descriptorOf() turns a number into a pointer to one of these cards.
 */
#pragma once

#include "pomwick/model/ParameterTables.h"
#include "pomwick/fx/Instance.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace pomwick::fx
{

// One control of an effect card.
struct ControlDescriptor
{
    sound::Id parameter{};
    const char* label = "";
    // The unit carries its own leading space where one is wanted: " dB" has it, while the
    // compressor's ":1" has none.
    const char* unit = "";
    // 1 when the control sits under the card's footer.
    std::uint64_t grouped = 0;
};

// What the interface shows of one module: its title, on/off parameter and controls.
struct ModuleDescriptor
{
    // Names the kind of effect, not the instance: "Delay" and "Delay 2" both hold Module::delay,
    // so it cannot tell the two cards apart.
    Module kind{};
    const char* title = "";
    sound::Id enable{};
    // Only the first count entries are filled; the rest keep an empty label and a default id, so a
    // reader has to stop at count.
    std::array<ControlDescriptor, 8> controls{};
    std::uint64_t count = 0;
    // Stays nullptr on cards without a footer; the compressor is the one card here that sets it,
    // for its three grouped controls.
    const char* footer = nullptr;
};

namespace descriptor
{
using sound::Id;

// The list may hold at most eight controls, the size of the descriptor's array. The tables below
// are constexpr, so a ninth control there stops the build instead of writing past the end.
constexpr ModuleDescriptor card(Module kind, const char* title, Id on,
                                std::initializer_list<ControlDescriptor> controls,
                                const char* footer = nullptr)
{
    // The values follow the declaration order of ModuleDescriptor, so reordering its fields means
    // reordering this list too.
    ModuleDescriptor descriptor{kind, title, on, {}, 0, footer};
    // count serves as both write position and final total: for drive, trim and mix it goes 0, 1, 2
    // and ends at 3.
    for (const auto& control : controls)
        descriptor.controls[descriptor.count++] = control;
    return descriptor;
}

// Every id has the same type, so two swapped arguments still compile and would put a label on the
// wrong parameter.
constexpr ModuleDescriptor saturation(const char* title, Id on, Id drive, Id trim, Id mix)
{
    return card(Module::saturation, title, on,
                {{drive, "Drive", " dB"}, {trim, "Trim", " dB"}, {mix, "Mix", " %"}});
}

// Flanger and phaser have the same four controls, so the caller passes the kind that tells them
// apart.
constexpr ModuleDescriptor modulation(Module kind, const char* title, Id on, Id rate, Id depth, Id feedback,
                                      Id mix)
{
    return card(
        kind, title, on,
        {{rate, "Rate", " Hz"}, {depth, "Depth", " %"}, {feedback, "Feedback", " %"}, {mix, "Mix", " %"}});
}

constexpr ModuleDescriptor bitcrush(const char* title, Id on, Id bits, Id hold, Id mix)
{
    return card(Module::bitcrush, title, on,
                {{bits, "Bits", " bits"}, {hold, "Hold", " samples"}, {mix, "Mix", " %"}});
}

constexpr ModuleDescriptor delay(const char* title, Id on, Id time, Id feedback, Id mix)
{
    return card(Module::delay, title, on,
                {{time, "Time", " ms"}, {feedback, "Feedback", " %"}, {mix, "Mix", " %"}});
}
} // namespace descriptor

// The cards of instances 0..10: the six base modules, then the five second instances, so that the
// card of instance i is row i.
inline constexpr std::array<ModuleDescriptor, 11> instanceDescriptors{{
    descriptor::saturation("Saturation", sound::Id::fxSatOn, sound::Id::fxSatDrive, sound::Id::fxSatTrim,
                           sound::Id::fxSatMix),
    descriptor::modulation(Module::flanger, "Flanger", sound::Id::fxFlangeOn, sound::Id::fxFlangeRate,
                           sound::Id::fxFlangeDepth, sound::Id::fxFlangeFeedback, sound::Id::fxFlangeMix),
    descriptor::modulation(Module::phaser, "Phaser", sound::Id::fxPhaseOn, sound::Id::fxPhaseRate,
                           sound::Id::fxPhaseDepth, sound::Id::fxPhaseFeedback, sound::Id::fxPhaseMix),
    descriptor::bitcrush("Bitcrush", sound::Id::fxCrushOn, sound::Id::fxCrushBits, sound::Id::fxCrushHold,
                         sound::Id::fxCrushMix),
    descriptor::card(Module::characterSpace, "Character / Space", sound::Id::fxEnabled,
                     {{sound::Id::fxCharacter, "Character", " %"},
                      {sound::Id::fxSpace, "Space", " %"},
                      {sound::Id::fxLength, "Length", " %"},
                      {sound::Id::fxLevel, "Output trim", " dB"}}),
    descriptor::delay("Delay", sound::Id::fxDelayOn, sound::Id::fxDelayTime, sound::Id::fxDelayFeedback,
                      sound::Id::fxDelayMix),
    descriptor::delay("Delay 2", sound::Id::fxDelay2On, sound::Id::fxDelay2Time, sound::Id::fxDelay2Feedback,
                      sound::Id::fxDelay2Mix),
    descriptor::bitcrush("Bitcrush 2", sound::Id::fxCrush2On, sound::Id::fxCrush2Bits,
                         sound::Id::fxCrush2Hold, sound::Id::fxCrush2Mix),
    descriptor::modulation(Module::flanger, "Flanger 2", sound::Id::fxFlange2On, sound::Id::fxFlange2Rate,
                           sound::Id::fxFlange2Depth, sound::Id::fxFlange2Feedback, sound::Id::fxFlange2Mix),
    descriptor::modulation(Module::phaser, "Phaser 2", sound::Id::fxPhase2On, sound::Id::fxPhase2Rate,
                           sound::Id::fxPhase2Depth, sound::Id::fxPhase2Feedback, sound::Id::fxPhase2Mix),
    descriptor::saturation("Saturation 2", sound::Id::fxSat2On, sound::Id::fxSat2Drive, sound::Id::fxSat2Trim,
                           sound::Id::fxSat2Mix),
}};

// Instances 0 to 5, viewed in place without a copy, so an entry here has the same address as the
// one descriptorOf() returns.
inline constexpr std::span<const ModuleDescriptor, 6> modules{instanceDescriptors.data(), 6};
// Starts at instance 6, so extras[2] is instance 8, "Flanger 2". The order differs from the base
// modules and Character / Space has no second card, so matching positions in the two spans do not
// pair up.
inline constexpr std::span<const ModuleDescriptor, 5> extras{instanceDescriptors.data() + 6, 5};

// Uses seven of the eight control slots. The trailing 1 marks attack, release and knee as grouped
// under the footer; controls that omit it get 0.
inline constexpr ModuleDescriptor compressor =
    descriptor::card(Module::compressor, "Compressor", sound::Id::fxCompOn,
                     {{sound::Id::fxCompThreshold, "Threshold", " dB"},
                      {sound::Id::fxCompRatio, "Ratio", ":1"},
                      {sound::Id::fxCompAttack, "Attack", " ms", 1},
                      {sound::Id::fxCompRelease, "Release", " ms", 1},
                      {sound::Id::fxCompKnee, "Knee", " dB", 1},
                      {sound::Id::fxCompMakeup, "Makeup", " dB"},
                      {sound::Id::fxCompMix, "Mix", " %"}},
                     "Timing / knee");

inline constexpr ModuleDescriptor limiter =
    descriptor::card(Module::limiter, "Output limiter", sound::Id::fxLimitOn,
                     {{sound::Id::fxLimitDrive, "Drive", " dB"},
                      {sound::Id::fxLimitCeiling, "Sample-peak ceiling", " dBFS"},
                      {sound::Id::fxLimitRelease, "Release", " ms"}});

// The card of an instance 0..11 or of the limiter (12); nullptr for any other number.
constexpr const ModuleDescriptor* descriptorOf(int number) noexcept
{
    // The lower bound is tested before the cast, since a negative number would become a huge
    // index. For example, 7 gives "Bitcrush 2", while -1 fails every test and ends at nullptr.
    if (number >= 0 && number < static_cast<int>(instanceDescriptors.size()))
        return &instanceDescriptors[static_cast<std::size_t>(number)];
    if (number == static_cast<int>(Instance::compressor))
        return &compressor;
    if (number == limiterNumber)
        return &limiter;
    return nullptr;
}

} // namespace pomwick::fx
