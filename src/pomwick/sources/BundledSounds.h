#pragma once

#include "pomwick/sources/Source.h"

#include <array>
#include <memory>
#include <string>

#include <juce_core/juce_core.h>

namespace pomwick
{
// The nine drawer objects, then the six cue sounds of the embedded catalogue.
inline constexpr std::array<const char*, 15> factoryNames{
    "Rubber Band", "Paper Clip",     "Ruler",           "Pencil",         "Coin",
    "Pen",         "String",         "Receipt Paper",   "Tape Dispenser", "tapedrag_wav",
    "taperip_wav", "draweropen_wav", "drawerclose_wav", "slatewipe_wav",  "slatedraw_wav"};

// Decodes one catalogue WAV into a shared source; null when it is missing or unusable.
std::shared_ptr<const Source> bundledSound(const juce::String& identifier, const std::string& name);
// The synthesised sound of drawer object `index` (clamped to 0..8).
std::shared_ptr<const Source> factorySource(int index);
} // namespace pomwick

namespace PomwickSoundAssets
{
const char* getNamedResource(const char* identifier, int& size);
}
