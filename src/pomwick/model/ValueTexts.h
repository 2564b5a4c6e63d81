#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The texts of the two parameters that show values of their own, and their parsers.
namespace pomwick::objectwave
{
// "35 Object / 65 Wave" for the balance 0.35.
std::string text(float value);

// Reads what `text` writes and looser forms ("35", "35%", "o35", "65 wave", "35/65"); the balance
// 0..1, or nothing when the text cannot be read.
std::optional<float> parse(std::string_view text);

namespace detail
{
// Lower case without "%" and whitespace; a space survives only between two digits.
std::string lower(std::string_view text);

enum Label
{
    none = 0,
    object = 1,
    wave = 2,
};

// One side of a balance text: an amount 0..100 with an optional label in front or behind.
std::optional<std::pair<double, int>> part(std::string_view text);
} // namespace detail
} // namespace pomwick::objectwave

namespace pomwick::session
{
// "+2.5 dB", "0.0 dB", "-3.0 dB".
std::string masterText(float dB);

// The number at the start of the text, clamped to -12..12; 0 when there is none.
float masterFromText(std::string_view text);
} // namespace pomwick::session
