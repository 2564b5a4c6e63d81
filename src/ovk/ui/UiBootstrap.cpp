/*
 * Prepares the fonts once per process: it sets the fallback family, applies the choice from the
 * environment and loads the faces.
 */
#include "ovk/ui/UiBootstrap.h"

#include "ovk/ui/Fonts.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace ovk::ui
{
namespace
{
std::once_flag gOnce;

// A face that every machine set up by the project has; text whose family is missing is drawn with it
// rather than not at all.
constexpr auto fallbackFamily = "DejaVu Sans";
} // namespace

bool UiBootstrap::selectsJetBrainsMono(const std::string& value)
{
    std::string lowered;
    lowered.reserve(value.size());
    for (const char c : value)
        lowered.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if_not(lowered.begin(), lowered.end(), isBlank);
    // base() of the reverse iterator points just past the last non-blank character, so " JetBrains
    // " becomes "jetbrains". An all-blank value puts first at the end and last at the beginning,
    // which the comparison below turns into an empty string.
    const auto last = std::find_if_not(lowered.rbegin(), lowered.rend(), isBlank).base();
    const std::string trimmed = first < last ? std::string(first, last) : std::string();
    return trimmed == "jetbrains" || trimmed == "jetbrainsmono";
}

void UiBootstrap::init()
{
    std::call_once(gOnce,
                   []
                   {
                       juce::Font::setFallbackFontName(fallbackFamily);
                       // The family has to be chosen before Fonts::init, which preloads the faces
                       // of the current one. An unset variable leaves the family as it was.
                       if (const char* value = std::getenv("OVK_UI_FONT_FAMILY"))
                           ov::Fonts::setFontFamily(selectsJetBrainsMono(value)
                                                        ? ov::Fonts::FontFamily::jetBrainsMono
                                                        : ov::Fonts::FontFamily::inter);
                       ov::Fonts::init();
                   });
}
} // namespace ovk::ui
