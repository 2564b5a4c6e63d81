/*
 * Turns free preset text into forms fit for comparing and storing. Trimming is the base: the
 * identity form adds ASCII lowering, and intensity labels, tags and the blank-author test work on
 * that form, while path segments keep their case. Characters are tested byte by byte without the
 * locale, so UTF-8 sequences pass through unchanged.
 */
#include "ovk/preset/PresetText.h"

#include <algorithm>
#include <array>

namespace ovk::preset
{
namespace
{
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Takes an unsigned char because a UTF-8 byte such as 0xC3 is negative as a signed char and would
// count as below 32.
bool isReserved(unsigned char c)
{
    constexpr std::string_view reserved = "\"*/:<>?\\|";
    return c < 32 || c == 127 || reserved.find(static_cast<char>(c)) != std::string_view::npos;
}

// The position is the intensity, so the order matters; the lookup by label skips the blank entry
// 0.
constexpr std::array<std::string_view, 5> intensityLabels{"", "subtle", "balanced", "assertive", "extreme"};
} // namespace

std::string trimmedPresetText(std::string_view text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    // The backward search ends at `first`, so text of nothing but white space gives an empty
    // range, not a reversed one.
    const auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), isSpace).base();
    return {first, last};
}

std::string normalizedIdentityText(std::string_view text)
{
    auto result = trimmedPresetText(text);
    for (auto& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::string safePresetPathSegment(std::string_view text, std::string_view fallback)
{
    // Trimming precedes the replacement, or a trailing line feed would turn into "_": " a/b\n"
    // becomes "a_b".
    auto segment = trimmedPresetText(text);
    if (segment.empty())
        segment = trimmedPresetText(fallback);
    for (auto& c : segment)
        if (isReserved(static_cast<unsigned char>(c)))
            c = '_';
    // JUCE takes a path that starts with '~' for one in a home folder, whatever folder it is put in.
    if (!segment.empty() && segment.front() == '~')
        segment.front() = '_';
    segment = trimmedPresetText(segment);
    return segment.empty() ? std::string("Untitled") : segment;
}

std::string presetAuthorOrDefault(const std::string& author, PresetSource source)
{
    if (!normalizedIdentityText(author).empty())
        return author;
    return source == PresetSource::factory ? "Ovelkin Studios" : "User";
}

std::int32_t presetIntensityFromLabel(std::string_view label)
{
    const auto normalized = normalizedIdentityText(label);
    for (std::size_t i = 1; i < intensityLabels.size(); ++i)
        if (normalized == intensityLabels[i])
            return static_cast<std::int32_t>(i);
    return 0;
}

std::string_view presetIntensityLabel(std::int32_t intensity)
{
    return intensity >= 1 && intensity <= 4 ? intensityLabels[static_cast<std::size_t>(intensity)]
                                            : std::string_view{};
}

std::vector<std::string> normalizedPresetTags(const std::vector<std::string>& tags)
{
    std::vector<std::string> result;
    for (const auto& tag : tags)
        if (auto normalized = normalizedIdentityText(tag); !normalized.empty())
            result.push_back(std::move(normalized));
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}
} // namespace ovk::preset
