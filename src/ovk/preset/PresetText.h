#pragma once

#include "ovk/preset/PresetSource.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovk::preset
{
// `text` without white space at either end (space, tab, line feed, vertical tab, form feed,
// carriage return).
std::string trimmedPresetText(std::string_view text);

// Trimmed, with ASCII capitals lowered; every other byte unchanged.
std::string normalizedIdentityText(std::string_view text);

// A text usable as one file-name component: trimmed, characters that file systems reserve and control
// characters turned into "_"; "Untitled" when nothing is left.
std::string safePresetPathSegment(std::string_view text, std::string_view fallback);

// `author` as given when it holds anything; else the maker for factory presets and "User" otherwise.
std::string presetAuthorOrDefault(const std::string& author, PresetSource source);

// 1 "subtle", 2 "balanced", 3 "assertive", 4 "extreme" (case and white space ignored); 0 for anything
// else.
std::int32_t presetIntensityFromLabel(std::string_view label);

// The label of an intensity 1..4; empty for anything else.
std::string_view presetIntensityLabel(std::int32_t intensity);

// Each tag normalised, empty ones dropped, sorted byte-wise without duplicates.
std::vector<std::string> normalizedPresetTags(const std::vector<std::string>& tags);
} // namespace ovk::preset
